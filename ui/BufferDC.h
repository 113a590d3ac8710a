#pragma once
// A paint context that draws into an off-screen bitmap of the window's client size and copies
// it to the window in one piece when it goes out of scope, so a window repainted often does
// not flicker. Create it only in a paint handler.
#include <wx/dcbuffer.h>

namespace kelvora {

class CBufferDC : public wxBufferedPaintDC {
 public:
  explicit CBufferDC(wxWindow* window);
  // The base's destructor copies the buffer to the window, then ends painting.
  CBufferDC(const CBufferDC&) = delete;
  CBufferDC& operator=(const CBufferDC&) = delete;
};

}  // namespace kelvora

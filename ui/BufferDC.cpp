#include "ui/BufferDC.h"

namespace kelvora {

// wxBUFFER_CLIENT_AREA: the buffer is the size of the client area and lands at its origin,
// whatever the window's scroll position.
CBufferDC::CBufferDC(wxWindow* window) : wxBufferedPaintDC(window, wxBUFFER_CLIENT_AREA) {}

}  // namespace kelvora

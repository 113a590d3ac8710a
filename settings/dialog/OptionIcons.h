#pragma once
#include <wx/bitmap.h>

namespace kelvora {

// The 16 x 16 icon with this resource id (133 play, 134 folder), pure white transparent; an
// invalid bitmap when the build has no such resource or it does not decode.
wxBitmap LoadOptionIcon(int id);

}  // namespace kelvora

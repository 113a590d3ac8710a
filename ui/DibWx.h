#pragma once
// The one bridge from pictures to wxWidgets: a DibImage (any depth, bottom row first) as a
// wxImage, and the embedded bitmap resources by id.
#include <wx/image.h>

#include "image/DibImage.h"

namespace kelvora {

// The picture as an RGB wxImage, top row first; an invalid image for an empty picture.
wxImage DibToWxImage(const DibImage& picture);
// The embedded bitmap resource with this id, as a picture; nullptr when the build has none or it
// does not decode.
DibImagePtr LoadResourcePicture(int id);
// The same as a wxImage; invalid when missing.
wxImage LoadResourceImage(int id);

}  // namespace kelvora

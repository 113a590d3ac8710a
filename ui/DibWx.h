#pragma once
// The one bridge from pictures to wxWidgets: a DibImage (any depth, bottom row first) as a
// wxImage, and the embedded bitmap resources by id.
#include <wx/icon.h>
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
// The same as an icon whose pure white pixels are transparent, as in the program's icon file
// (the window's, the taskbar's and the tray's icon): a mask where the bitmap is white, which
// Windows takes as the icon's mask and GTK as its alpha. Invalid when missing.
wxIcon LoadResourceIcon(int id);

}  // namespace kelvora

#include "ui/DibWx.h"

#include <cstdint>

#include <wx/bitmap.h>

#include "image/DibImageBMP.h"
#include "resources/ResourceTable.h"

namespace kelvora {

wxImage DibToWxImage(const DibImage& picture) {
  const int w = picture.Width(), h = picture.Height();
  if (picture.Empty() || w <= 0 || h <= 0) return wxImage();
  wxImage image(w, h, false);
  unsigned char* out = image.GetData();
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = picture.TopRow(y);
    unsigned char* dst = out + static_cast<std::size_t>(y) * w * 3;
    if (picture.BitsPerPixel() == 24 && row) {
      for (int x = 0; x < w; ++x, row += 3, dst += 3) {
        dst[0] = row[2];
        dst[1] = row[1];
        dst[2] = row[0];
      }
    } else {
      for (int x = 0; x < w; ++x, dst += 3) {
        const DibQuad q = picture.ReadPixel(x, h - 1 - y);
        dst[0] = q.red;
        dst[1] = q.green;
        dst[2] = q.blue;
      }
    }
  }
  return image;
}

DibImagePtr LoadResourcePicture(int id) {
  const ResourceBitmap* resource = FindResourceBitmap(id);
  if (!resource) return nullptr;
  return DecodeBmp(resource->data, resource->size);
}

wxImage LoadResourceImage(int id) {
  const DibImagePtr picture = LoadResourcePicture(id);
  return picture ? DibToWxImage(*picture) : wxImage();
}

wxIcon LoadResourceIcon(int id) {
  wxIcon icon;
  wxImage image = LoadResourceImage(id);
  if (!image.IsOk()) return icon;
  image.SetMaskColour(255, 255, 255);
  icon.CopyFromBitmap(wxBitmap(image));
  return icon;
}

}  // namespace kelvora

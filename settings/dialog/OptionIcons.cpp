/*
 * Decodes an embedded BMP resource into a 16 x 16 bitmap, giving wxNullBitmap on failure so that
 * callers can test IsOk.
 */
#include "settings/dialog/OptionIcons.h"

#include <wx/image.h>
#include <wx/mstream.h>

#include "resources/ResourceTable.h"

namespace kelvora {

wxBitmap LoadOptionIcon(int id) {
  const ResourceBitmap* resource = FindResourceBitmap(id);
  if (!resource) return wxNullBitmap;
  wxMemoryInputStream in(resource->data, resource->size);
  wxImage image;
  if (!image.LoadFile(in, wxBITMAP_TYPE_BMP) || !image.IsOk()) return wxNullBitmap;
  if (image.GetWidth() != 16 || image.GetHeight() != 16) image.Rescale(16, 16);
  // Set after Rescale, so the mask applies to the final pixels.
  image.SetMaskColour(255, 255, 255);
  return wxBitmap(image);
}

}  // namespace kelvora

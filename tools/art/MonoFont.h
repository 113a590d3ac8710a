#pragma once
// Text for the artwork, rendered by FreeType in monochrome (no anti-aliasing), so that the
// pictures come out the same on every machine with the same font files.
#include <memory>
#include <string>

#include "tools/art/Picture.h"

namespace art {

class MonoFont {
 public:
  // Opens the font file at the given pixel height; Ok() tells whether it worked.
  MonoFont(const std::string& path, int pixelHeight);
  ~MonoFont();
  MonoFont(const MonoFont&) = delete;
  MonoFont& operator=(const MonoFont&) = delete;

  bool Ok() const { return ok_; }
  // Advance width of text in pixels.
  int TextWidth(const std::string& text) const;
  // Height of the capitals above the baseline, in pixels.
  int CapHeight() const;
  // Draws text with its baseline at y and its pen starting at x.
  void Draw(Picture& picture, int x, int baseline, const std::string& text, Rgb colour) const;
  // Draws text centred horizontally in [left, right] with capitals centred in [top, bottom].
  void DrawCentred(Picture& picture, int left, int top, int right, int bottom,
                   const std::string& text, Rgb colour) const;

 private:
  struct Faces;
  std::unique_ptr<Faces> faces_;
  bool ok_ = false;
};

// The DejaVu fonts from Debian's fonts-dejavu-core.
inline const char* const kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace art

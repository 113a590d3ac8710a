/*
 * Opens a font through FreeType and stamps its one-bit glyphs into a Picture. Measuring and
 * drawing both load one character at a time into the face's single glyph slot, so a glyph has to
 * be used before the next is loaded. If the font could not be set up, widths are 0 and nothing is
 * drawn, without an error.
 */
#include "tools/art/MonoFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace art {

struct MonoFont::Faces {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Faces() {
    // The face belongs to the library, so it has to be released first.
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

MonoFont::MonoFont(const std::string& path, int pixelHeight) : faces_(std::make_unique<Faces>()) {
  if (FT_Init_FreeType(&faces_->library) != 0) return;
  if (FT_New_Face(faces_->library, path.c_str(), 0, &faces_->face) != 0) return;
  if (FT_Set_Pixel_Sizes(faces_->face, 0, static_cast<FT_UInt>(pixelHeight)) != 0) return;
  ok_ = true;
}

// Defined here because unique_ptr needs the complete Faces type to delete it.
MonoFont::~MonoFont() = default;

namespace {

bool LoadMono(FT_Face face, char c) {
  return FT_Load_Char(face, static_cast<unsigned char>(c),
                      FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0;
}

}  // namespace

int MonoFont::TextWidth(const std::string& text) const {
  if (!ok_) return 0;
  int width = 0;
  for (char c : text)
    if (LoadMono(faces_->face, c)) width += static_cast<int>(faces_->face->glyph->advance.x >> 6);
  return width;
}

int MonoFont::CapHeight() const {
  if (!ok_ || !LoadMono(faces_->face, 'H')) return 0;
  return faces_->face->glyph->bitmap_top;
}

void MonoFont::Draw(Picture& picture, int x, int baseline, const std::string& text,
                    Rgb colour) const {
  if (!ok_) return;
  for (char c : text) {
    if (!LoadMono(faces_->face, c)) continue;
    const FT_GlyphSlot slot = faces_->face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      const unsigned char* line = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
      for (unsigned col = 0; col < bitmap.width; ++col) {
        // Eight pixels to a byte, the leftmost in the high bit: column 10 is byte 1, mask 0x20.
        if (line[col >> 3] & (0x80 >> (col & 7)))
          picture.Set(x + slot->bitmap_left + static_cast<int>(col),
                      baseline - slot->bitmap_top + static_cast<int>(row), colour);
      }
    }
    // Advances come in 1/64 pixel, hence the shift by 6.
    x += static_cast<int>(slot->advance.x >> 6);
  }
}

void MonoFont::DrawCentred(Picture& picture, int left, int top, int right, int bottom,
                           const std::string& text, Rgb colour) const {
  const int x = left + (right - left + 1 - TextWidth(text)) / 2;
  const int cap = CapHeight();
  // For rows 0 to 28 and capitals 9 high the baseline is (29 + 9) / 2 = 19: the capitals fill rows
  // 10 to 18, with ten rows free above and below.
  const int baseline = top + (bottom - top + 1 + cap) / 2;
  Draw(picture, x, baseline, text, colour);
}

}  // namespace art

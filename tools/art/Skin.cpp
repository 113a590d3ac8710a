#include "tools/art/Art.h"
#include "tools/art/MonoFont.h"

namespace art {

namespace {

constexpr int kWidth = 227;
constexpr int kHeight = 328;
constexpr Rgb kGold = MakeRgb(0xD4, 0xA7, 0x3A);
constexpr Rgb kGoldDark = MakeRgb(0x7A, 0x5A, 0x12);
constexpr Rgb kInk = MakeRgb(0x1A, 0x14, 0x08);

// The panel inside the DISPLAY frame: dark felt, where the hint pictures are drawn.
void DrawDisplay(Picture& skin, const MonoFont& caption) {
  skin.FrameRect(5, 8, 222, 188, kGoldDark);
  skin.FrameRect(6, 9, 221, 187, kGold);
  skin.FrameRect(7, 10, 220, 186, kGoldDark);
  skin.VerticalGradient(8, 11, 219, 185, MakeRgb(0x14, 0x46, 0x38), MakeRgb(0x0A, 0x26, 0x1F));
  // Fine diagonal weave so that the felt does not look flat.
  for (int y = 11; y <= 185; ++y)
    for (int x = 8; x <= 219; ++x)
      if ((x + y) % 6 == 0) skin.Set(x, y, Mix(skin.Get(x, y), kBlack, 40));
  // Caption tab on the frame's top edge.
  const int textWidth = caption.TextWidth("DISPLAY");
  skin.FillRect(11, 1, 11 + textWidth + 7, 9, kGold);
  skin.FrameRect(10, 0, 12 + textWidth + 7, 9, kGoldDark);
  caption.Draw(skin, 15, 8, "DISPLAY", kInk);
}

// The statistics strip: white status texts on a dark band, with its caption at the lower right
// (slots 3 and 5 carry no text there).
void DrawStats(Picture& skin, const MonoFont& caption) {
  skin.FillRect(5, 189, 222, 221, MakeRgb(0x0C, 0x12, 0x1C));
  skin.FrameRect(5, 189, 222, 221, kGoldDark);
  for (int x = 6; x <= 221; ++x) skin.Set(x, 190, MakeRgb(0x22, 0x2C, 0x3C));
  const int textWidth = caption.TextWidth("STATS");
  caption.Draw(skin, 219 - textWidth, 217, "STATS", kGold);
}

void DrawButtonPanel(Picture& skin) {
  skin.FillRect(0, 232, kWidth - 1, 304, kButtonPanel);
  for (int x = 0; x < kWidth; ++x) {
    skin.Set(x, 232, kGoldDark);
    skin.Set(x, 233, MakeRgb(0x3C, 0x4A, 0x60));
  }
  // Four sunken places, two by two, one pixel around each 92 x 30 button.
  const int places[4][2] = {{15, 235}, {15, 269}, {119, 235}, {119, 269}};
  for (const auto& place : places) {
    const int l = place[0] - 1, t = place[1] - 1, r = place[0] + 92, b = place[1] + 30;
    skin.FrameRect(l, t, r, b, MakeRgb(0x12, 0x18, 0x22));
    for (int x = l + 1; x <= r; ++x) skin.Set(x, b, MakeRgb(0x4A, 0x5A, 0x74));
    for (int y = t + 1; y <= b; ++y) skin.Set(r, y, MakeRgb(0x4A, 0x5A, 0x74));
  }
}

// The bottom line: black status and clock texts on a light strip.
void DrawStatusLine(Picture& skin) {
  skin.FillRect(0, 305, kWidth - 1, kHeight - 1, MakeRgb(0xEC, 0xE6, 0xD4));
  for (int x = 0; x < kWidth; ++x) skin.Set(x, 305, MakeRgb(0x8A, 0x7A, 0x50));
  for (int y = 307; y <= 326; ++y) skin.Set(160, y, MakeRgb(0xC4, 0xBA, 0x9C));
}

}  // namespace

Picture MakeSkin() {
  Picture skin(kWidth, kHeight);
  skin.VerticalGradient(0, 0, kWidth - 1, 231, MakeRgb(0x26, 0x34, 0x4A),
                        MakeRgb(0x18, 0x20, 0x2E));
  const MonoFont caption(kSansBold, 9);
  DrawDisplay(skin, caption);
  DrawStats(skin, caption);
  DrawButtonPanel(skin);
  DrawStatusLine(skin);
  return skin;
}

}  // namespace art

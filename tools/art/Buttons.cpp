/*
 * Draws the push buttons and lists the ones to write. MakeButton takes its colours from PaletteFor
 * and asks Inside, with different insets, whether a pixel belongs to the border, the fill or the
 * highlight line. The label goes on last, over the finished face. ButtonTable supplies the ids
 * with the captions and looks that its caller passes on to MakeButton.
 */
#include <cmath>

#include "tools/art/Art.h"
#include "tools/art/MonoFont.h"

namespace art {

namespace {

constexpr int kWidth = 92;
constexpr int kHeight = 30;
constexpr int kRadius = 5;

// Inside the rounded rectangle 0..w-1 x 0..h-1 with corner radius r, shrunk by inset.
bool Inside(int x, int y, int inset) {
  // The corner circles shrink with the inset but keep their centres: left is 5 and right is 86 at
  // inset 0, 1 and 2 alike, so the curves are concentric. An inset above kRadius would make r
  // negative.
  const double r = kRadius - inset;
  const double left = inset + r, right = kWidth - 1 - inset - r;
  const double top = inset + r, bottom = kHeight - 1 - inset - r;
  if (x < inset || y < inset || x > kWidth - 1 - inset || y > kHeight - 1 - inset) return false;
  const double cx = x < left ? left : (x > right ? right : x);
  const double cy = y < top ? top : (y > bottom ? bottom : y);
  const double dx = x - cx, dy = y - cy;
  // The extra 0.35 decides which corner pixels count. In row 0 at inset 0, x = 4 gives 1 + 25 =
  // 26, below 5.35 squared (28.6), and is in; x = 3 gives 4 + 25 = 29 and keeps the panel colour.
  return dx * dx + dy * dy <= (r + 0.35) * (r + 0.35);
}

// PaletteFor fills this by position, so a changed field order would swap colours without a compile
// error.
struct Palette {
  Rgb border, top, bottom, highlight, label, labelShadow;
};

Palette PaletteFor(ButtonLook look) {
  switch (look) {
    case ButtonLook::kHover:
      return {MakeRgb(0x9A, 0x48, 0x00),
              MakeRgb(0xFF, 0xD9, 0x9A),
              MakeRgb(0xF8, 0xA2, 0x40),
              MakeRgb(0xFF, 0xF0, 0xD8),
              kWhite,
              MakeRgb(0x8A, 0x3E, 0x00)};
    // Darker at the top than at the bottom, the reverse of the normal look, so the face seems
    // pushed in.
    case ButtonLook::kPressed:
      return {MakeRgb(0x7A, 0x34, 0x00),
              MakeRgb(0xE0, 0x6A, 0x08),
              MakeRgb(0xFF, 0xB8, 0x52),
              MakeRgb(0xB8, 0x52, 0x00),
              kWhite,
              MakeRgb(0x70, 0x30, 0x00)};
    case ButtonLook::kDisabled:
      return {MakeRgb(0x70, 0x70, 0x70), MakeRgb(0xD2, 0xD2, 0xD2), MakeRgb(0xA6, 0xA6, 0xA6),
              MakeRgb(0xEC, 0xEC, 0xEC), MakeRgb(0x80, 0x80, 0x80), MakeRgb(0xE4, 0xE4, 0xE4)};
    case ButtonLook::kNormal:
      break;
  }
  return {MakeRgb(0x8A, 0x3C, 0x00),
          MakeRgb(0xFF, 0xBE, 0x5C),
          MakeRgb(0xE8, 0x74, 0x0C),
          MakeRgb(0xFF, 0xE0, 0xB0),
          kWhite,
          MakeRgb(0x7A, 0x33, 0x00)};
}

}  // namespace

Picture MakeButton(const std::string& label, ButtonLook look) {
  Picture button(kWidth, kHeight, kButtonPanel);
  const Palette p = PaletteFor(look);
  for (int y = 0; y < kHeight; ++y) {
    const Rgb fill = Mix(p.top, p.bottom, y * 255 / (kHeight - 1));
    for (int x = 0; x < kWidth; ++x) {
      // The smaller shape is tested first, which leaves just the one-pixel ring around it for the
      // border colour.
      if (Inside(x, y, 1))
        button.Set(x, y, fill);
      else if (Inside(x, y, 0))
        button.Set(x, y, p.border);
    }
  }
  // A thin light line under the top edge gives the raised look; pressed buttons lose it.
  if (look != ButtonLook::kPressed)
    for (int x = 0; x < kWidth; ++x)
      if (Inside(x, 2, 2)) button.Set(x, 2, p.highlight);
  const MonoFont font(kSansBold, 13);
  const int shift = look == ButtonLook::kPressed ? 1 : 0;
  if (look == ButtonLook::kDisabled) {
    font.DrawCentred(button, 1, 1, kWidth - 1, kHeight - 1, label, p.labelShadow);
    font.DrawCentred(button, 0, 0, kWidth - 2, kHeight - 2, label, p.label);
  } else {
    // The shadow goes first, one pixel right and down of the label, so that the label covers it
    // where they overlap.
    font.DrawCentred(button, 1 + shift, 1 + shift, kWidth - 1 + shift, kHeight - 1 + shift, label,
                     p.labelShadow);
    font.DrawCentred(button, shift, shift, kWidth - 2 + shift, kHeight - 2 + shift, label, p.label);
  }
  return button;
}

// The ids become file names, so a repeated id would overwrite a picture; 156 and 158 belong to the
// skin and the marker.
std::vector<ButtonArt> ButtonTable() {
  using L = ButtonLook;
  return {
      {138, "Collapse", L::kNormal},   {139, "Collapse", L::kHover},
      {140, "Collapse", L::kPressed},  {160, "Collapse", L::kDisabled},
      {141, "Expand", L::kNormal},     {142, "Expand", L::kHover},
      {143, "Expand", L::kPressed},    {161, "Expand", L::kDisabled},
      {144, "Play Hint", L::kNormal},  {145, "Play Hint", L::kHover},
      {146, "Play Hint", L::kPressed}, {162, "Play Hint", L::kDisabled},
      {147, "Show Hint", L::kNormal},  {148, "Show Hint", L::kHover},
      {149, "Show Hint", L::kPressed}, {163, "Show Hint", L::kDisabled},
      {150, "Autoplay", L::kNormal},   {151, "Autoplay", L::kHover},
      {152, "Autoplay", L::kPressed},  {164, "Autoplay", L::kDisabled},
      {153, "Stop", L::kNormal},       {154, "Stop", L::kHover},
      {155, "Stop", L::kPressed},      {159, "Stop", L::kDisabled},
  };
}

}  // namespace art

#pragma once
// Geometry and resource ids of the skinned main window: control ids, the button bitmap sets,
// the six status slots and the rank badge's place. Plain values, no toolkit.
#include <array>
#include <cstdint>

#include "platform/Types.h"

namespace kelvora {

// Controls of the main window.
inline constexpr int kIdAutoPlay = 1003;
inline constexpr int kIdShowHint = 1004;
inline constexpr int kIdPlayHint = 1005;
inline constexpr int kIdCollapse = 1006;
inline constexpr int kIdDisplay = 1009;
inline constexpr int kIdTicker = 1010;

// Bitmap resources of the skin.
inline constexpr int kSkinBitmap = 156;
inline constexpr int kMarkerBitmap = 158;
inline constexpr int kSkinWidth = 227;
inline constexpr int kSkinHeight = 328;
// Skin row drawn at the top while the window is collapsed.
inline constexpr int kCollapseOffset = 232;

// The four pictures of one button look (resource ids).
struct ButtonBitmaps {
  int normal = 0, hover = 0, pressed = 0, disabled = 0;
  bool operator==(const ButtonBitmaps&) const = default;
};
inline constexpr ButtonBitmaps kAutoPlayBitmaps{150, 151, 152, 164};
inline constexpr ButtonBitmaps kStopBitmaps{153, 154, 155, 159};
inline constexpr ButtonBitmaps kPlayHintBitmaps{144, 145, 146, 162};
inline constexpr ButtonBitmaps kShowHintBitmaps{147, 148, 149, 163};
inline constexpr ButtonBitmaps kCollapseBitmaps{138, 139, 140, 160};
inline constexpr ButtonBitmaps kExpandBitmaps{141, 142, 143, 161};
inline constexpr int kButtonWidth = 92;
inline constexpr int kButtonHeight = 30;

// Where each button sits in the expanded window (client pixels, top-left corner).
struct ButtonPlace {
  int id;
  Point at;
};
inline constexpr std::array<ButtonPlace, 4> kButtonPlaces{{
    {kIdShowHint, {15, 235}},
    {kIdPlayHint, {15, 269}},
    {kIdAutoPlay, {119, 235}},
    {kIdCollapse, {119, 269}},
}};

// The display panel's place at 96 dpi (x, y, width, height as a window rectangle).
inline constexpr Rect kDisplayRect{8, 11, 8 + 212, 11 + 177};

// Status slots: text places on the skin. Rectangles are window rectangles (right and bottom one
// past the last pixel), as text is clipped to them.
inline constexpr unsigned kStatusSlots = 6;
using SlotRects = std::array<Rect, kStatusSlots>;
// The six rectangles for a client area of width w and height h.
SlotRects ComputeSlotRects(int w, int h);
// Slots 0 and 1 are drawn black, 2 to 5 white.
inline constexpr bool SlotTextIsBlack(unsigned slot) {
  return slot < 2;
}

// The rank badge: this much of the picture, from its top-left corner, stretched onto the
// destination rectangle of the client area.
inline constexpr int kRankSourceWidth = 61;
inline constexpr int kRankSourceHeight = 15;
inline constexpr Rect kRankRect{112, 206, 112 + 61, 206 + 11};

// Status text font: face, points, and its pixel height at 96 dpi whatever the screen says.
inline constexpr const char* kStatusFontFace = "Arial";
inline constexpr const char* kStatusFontFallback = "Liberation Sans";
inline constexpr int kStatusFontPoints = 10;
// Rounded points x 96 / 72.
inline constexpr int FontPixelHeight(int points) {
  return (points * 96 + 36) / 72;
}

}  // namespace kelvora

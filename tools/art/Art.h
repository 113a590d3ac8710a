#pragma once
// The main window's artwork, each picture drawn from code: skin 156, the button bitmaps
// 138-164, marker 158 and icons 128, 133, 134.
#include <string>
#include <vector>

#include "tools/art/Picture.h"

namespace art {

// The colour of the skin behind the four button places; the button bitmaps' rounded corners
// use it so that a button copied over its place continues the skin.
inline constexpr Rgb kButtonPanel = MakeRgb(0x2B, 0x36, 0x48);

Picture MakeSkin();

enum class ButtonLook { kNormal, kHover, kPressed, kDisabled };
Picture MakeButton(const std::string& label, ButtonLook look);

// One button bitmap to write: resource id, label, look.
struct ButtonArt {
  int id;
  const char* label;
  ButtonLook look;
};
// Every button bitmap of the main window, ids 138..164.
std::vector<ButtonArt> ButtonTable();

Picture MakeMarker();
Picture MakeProgramIcon();
Picture MakePlayIcon();
Picture MakeFolderIcon();

}  // namespace art

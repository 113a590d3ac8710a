// Icon 128 as Windows takes it for the main window, the taskbar and the tray: an icon whose mask
// makes the bitmap's pure white see-through, as in kelvora.ico. Without a mask of its own the
// toolkit would make light grey see-through instead, and white would show as a white square.
#include <gtest/gtest.h>
#include <wx/bmpbndl.h>
#include <wx/init.h>
// After the toolkit's headers, which bring winsock2.h first.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ui/DibWx.h"

namespace kelvora {
namespace {

constexpr int kAppIcon = 128;

// The icon's AND mask, top row first: true where the icon is see-through; empty when it has none.
std::vector<bool> IconMask(HICON icon, int width, int height) {
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return {};
  std::vector<bool> mask;
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = width;
  format.bmiHeader.biHeight = -height;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  std::vector<DWORD> pixels(static_cast<std::size_t>(width * height));
  HDC screen = GetDC(nullptr);
  if (info.hbmMask &&
      GetDIBits(screen, info.hbmMask, 0, height, pixels.data(), &format, DIB_RGB_COLORS) == height)
    for (DWORD p : pixels) mask.push_back((p & 0xFFFFFF) != 0);
  ReleaseDC(nullptr, screen);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  return mask;
}

TEST(AppIcon, WhiteIsSeeThroughInTheWindowsIconAndTheTrays) {
  wxInitializer toolkit;
  ASSERT_TRUE(toolkit.IsOk());
  const DibImagePtr art = LoadResourcePicture(kAppIcon);
  ASSERT_TRUE(art);
  const int w = art->Width(), h = art->Height();
  std::vector<bool> white;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = art->TopRow(y) + 3 * x;
      white.push_back(p[0] == 255 && p[1] == 255 && p[2] == 255);
    }
  ASSERT_NE(std::count(white.begin(), white.end(), true), 0) << "no white in icon 128";
  ASSERT_NE(std::count(white.begin(), white.end(), false), 0);

  const wxIcon icon = LoadResourceIcon(kAppIcon);
  ASSERT_TRUE(icon.IsOk());
  // The window's and the taskbar's (SetIcon), and the tray's: wxTaskBarIcon makes its icon
  // from a bundle of the window's icon at the bundle's own size.
  const wxIcon tray = wxBitmapBundle(icon).GetIcon(wxSize(w, h));
  for (const wxIcon* shown : {&icon, &tray}) {
    const std::vector<bool> mask = IconMask(static_cast<HICON>(shown->GetHICON()), w, h);
    ASSERT_EQ(mask.size(), white.size()) << (shown == &icon ? "window" : "tray");
    int wrong = 0;
    for (std::size_t i = 0; i < mask.size(); ++i) wrong += mask[i] != white[i];
    EXPECT_EQ(wrong, 0) << (shown == &icon ? "window" : "tray")
                        << " icon pixels see-through where the bitmap is not white, or opaque "
                           "where it is";
  }
}

}  // namespace
}  // namespace kelvora

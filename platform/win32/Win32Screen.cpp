#include "platform/win32/Win32Screen.h"

#include <algorithm>
#include <cstring>

#include "platform/CaptureTarget.h"
#include "platform/PixelRows.h"
#include "platform/win32/VirtualScreen.h"

namespace kelvora::win32 {

namespace {

std::size_t RowBytes(int width) {
  return (std::size_t(width) * 3 + 3) & ~std::size_t(3);
}

std::size_t SectionRowBytes(int width) {
  return std::size_t(width) * 4;
}

}  // namespace

Win32Screen::Win32Screen() = default;

Win32Screen::~Win32Screen() {
  DropSection();
}

void Win32Screen::DropSection() {
  selected_.reset();  // the section leaves the context before it is deleted
  section_.Reset();
  bits_ = nullptr;
  sectionWidth_ = sectionHeight_ = 0;
}

bool Win32Screen::FitSection(int width, int height) {
  if (bits_ && width == sectionWidth_ && height == sectionHeight_) return true;
  DropSection();
  if (!memory_.Get()) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // positive: bottom row first, as DibImage keeps them
  info.bmiHeader.biPlanes = 1;
  // 32 bits, the screen's own layout: BitBlt copies the pixels as they are (a 24-bit section
  // makes Windows, and Wine's DIB engine, convert every pixel), and they are packed into the
  // picture's 24-bit rows here.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  section_.Reset(CreateDIBSection(memory_.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!section_.Get() || !bits) {
    DropSection();
    return false;
  }
  selected_ = std::make_unique<Selection>(memory_.Get(), section_.Get());
  if (!selected_->Ok()) {
    DropSection();
    return false;
  }
  bits_ = bits;
  sectionWidth_ = width;
  sectionHeight_ = height;
  return true;
}

std::int32_t Win32Screen::ScreenWidth() {
  return CurrentVirtualScreen().width;
}

std::int32_t Win32Screen::ScreenHeight() {
  return CurrentVirtualScreen().height;
}

Point Win32Screen::ScreenSize() {
  const VirtualScreen screen = CurrentVirtualScreen();
  return {screen.width, screen.height};
}

Point Win32Screen::Origin() {
  const VirtualScreen screen = CurrentVirtualScreen();
  return {screen.left, screen.top};
}

bool Win32Screen::CaptureScreenInto(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                    std::int32_t y2, DibImagePtr& into) {
  bool reuse = false;
  if (!FitCaptureTarget(x1, y1, x2, y2, into, reuse)) return false;
  DibImage& picture = *into;
  // A reused picture holds the last frame: whatever this capture does not copy reads black.
  const auto Blacken = [&] {
    if (reuse) ClearPicture(picture);
  };
  const VirtualScreen screen = CurrentVirtualScreen();
  // The on-screen part, in Kelvora's coordinates; the rest stays black.
  const std::int64_t cx1 = std::max<std::int64_t>(x1, 0), cy1 = std::max<std::int64_t>(y1, 0);
  const std::int64_t cx2 = std::min<std::int64_t>(x2, std::int64_t(screen.width) - 1);
  const std::int64_t cy2 = std::min<std::int64_t>(y2, std::int64_t(screen.height) - 1);
  if (cx2 < cx1 || cy2 < cy1) {
    Blacken();
    return true;
  }
  const int w = picture.Width(), h = picture.Height();
  if (picture.BytesPerRow() != RowBytes(w) || !FitSection(w, h)) {
    Blacken();
    return true;
  }
  const bool partial = cx1 != x1 || cy1 != y1 || cx2 != x2 || cy2 != y2;
  if (partial) std::memset(bits_, 0, SectionRowBytes(w) * std::size_t(h));
  bool copied = false;
  {
    ScreenDc source;
    if (source.Get()) {
      // Plain SRCCOPY: under the compositor (Windows 8 and later, always on) the screen's DC
      // already holds layered windows as they show, and CAPTUREBLT makes Windows hide and show
      // the cursor around every copy, which flickers it at each capture of auto-play.
      copied = BitBlt(memory_.Get(), int(cx1 - x1), int(cy1 - y1), int(cx2 - cx1 + 1),
                      int(cy2 - cy1 + 1), source.Get(), int(cx1) + screen.left,
                      int(cy1) + screen.top, SRCCOPY);
    }
  }
  GdiFlush();  // the section's bits are read directly: every drawing into it must be done
  if (!copied) {
    Blacken();
    return true;
  }
  // Both bottom-up: the section's row y is the picture's row y.
  const auto* from = static_cast<const std::uint8_t*>(bits_);
  for (int y = 0; y < h; ++y)
    PackBgrxRow(from + SectionRowBytes(w) * std::size_t(y), w, picture.PixelRow(y));
  return true;
}

}  // namespace kelvora::win32

#pragma once
// The virtual screen's size and its capture into 24-bit bottom-up pictures: BitBlt from the
// screen's device context into one 32-bit bottom-up DIB section kept from capture to capture
// (made again only when the size asked for changes), whose rows are packed into the picture's
// 24-bit rows. The part of a rectangle off the virtual screen reads black.
#include <memory>
#include <vector>

#include "platform/Platform.h"
#include "platform/win32/Win32Gdi.h"

namespace kelvora::win32 {

class Win32Screen : public ScreenService {
 public:
  Win32Screen();
  ~Win32Screen() override;

  std::int32_t ScreenWidth() override;
  std::int32_t ScreenHeight() override;
  Point ScreenSize() override;
  // Each monitor's rectangle (Win32Monitors.cpp).
  std::vector<Rect> Monitors() override;
  // The virtual screen's top-left corner in Windows' coordinates.
  Point Origin() override;
  bool CaptureScreenInto(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                         DibImagePtr& into) override;

 private:
  // A 32-bit bottom-up section of width x height selected into memory_; false when it cannot
  // be made.
  bool FitSection(int width, int height);
  void DropSection();

  MemoryDc memory_;
  GdiObject<HBITMAP> section_;
  std::unique_ptr<Selection> selected_;
  void* bits_ = nullptr;
  int sectionWidth_ = 0, sectionHeight_ = 0;
};

}  // namespace kelvora::win32

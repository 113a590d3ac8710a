#pragma once
// Screen size and capture of screen rectangles into 24-bit pictures: MIT-SHM when the server
// offers it (one shared segment of a few band slots, reused while the width fits; the rectangle
// asked for in bands through XCB, so that converting one overlaps the server's copy of the
// next), XGetImage
// otherwise. The part of a rectangle that lies off the screen reads black.
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstddef>

#include "platform/Platform.h"
#include "platform/x11/X11Connection.h"

namespace kelvora::x11 {

// A shared-memory segment attached on both sides of the connection.
class ShmSegment {
 public:
  // nullptr when the segment cannot be made or the server refuses it.
  static std::unique_ptr<ShmSegment> Attach(const X11Connection& connection, std::size_t bytes);
  ~ShmSegment();
  ShmSegment(const ShmSegment&) = delete;
  ShmSegment& operator=(const ShmSegment&) = delete;

  XShmSegmentInfo& Info() { return info_; }
  std::size_t Size() const { return size_; }

 private:
  explicit ShmSegment(const X11Connection& connection) : c_(connection) {}

  const X11Connection& c_;
  XShmSegmentInfo info_{};
  std::size_t size_ = 0;
  bool serverAttached_ = false;
};

class X11Screen : public ScreenService {
 public:
  // useShm false (or KELVORA_NO_SHM=1 in the environment) always reads with XGetImage.
  X11Screen(const X11Connection& connection, bool useShm);
  ~X11Screen() override;

  std::int32_t ScreenWidth() override;
  std::int32_t ScreenHeight() override;
  Point ScreenSize() override;
  bool CaptureScreenInto(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                         DibImagePtr& into) override;

  // Whether the next capture will try MIT-SHM.
  bool UsingShm() const { return useShm_; }
  void SetUseShm(bool on);

 private:
  enum class Grab { kDone, kFailed, kScreenChanged };
  // Copies the on-screen rectangle (x, y, w, h) into the picture at (dx, dy) from its top, and
  // learns the screen's size with it: kScreenChanged when it is no longer the one given.
  Grab GrabShm(int x, int y, int w, int h, DibImage& picture, int dx, int dy, int screenWidth,
               int screenHeight);
  bool GrabPlain(int x, int y, int w, int h, DibImage& picture, int dx, int dy);
  bool RootSize(int& w, int& h);

  const X11Connection& c_;
  bool shmAvailable_ = false;
  bool useShm_ = false;
  std::unique_ptr<ShmSegment> segment_;
  // The screen's size as the last MIT-SHM capture learnt it.
  bool rootKnown_ = false;
  int rootWidth_ = 0, rootHeight_ = 0;
};

}  // namespace kelvora::x11

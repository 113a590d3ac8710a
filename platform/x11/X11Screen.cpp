#include "platform/x11/X11Screen.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/CaptureTarget.h"
#include "platform/x11/X11Pixels.h"
#include "platform/x11/XcbReply.h"

namespace kelvora::x11 {

namespace {

struct XImageDeleter {
  void operator()(XImage* image) const {
    if (image) XDestroyImage(image);
  }
};
using XImagePtr = std::unique_ptr<XImage, XImageDeleter>;

bool ShmDisabledByEnvironment() {
  const char* v = std::getenv("KELVORA_NO_SHM");
  return v && std::strcmp(v, "1") == 0;
}

void CopyInto(const XImage& image, int w, int h, DibImage& picture, int dx, int dy) {
  for (int row = 0; row < h; ++row) {
    std::uint8_t* out = picture.TopRow(dy + row);
    if (out) ConvertRow(image, row, w, out + std::size_t(dx) * 3);
  }
}

}  // namespace

std::unique_ptr<ShmSegment> ShmSegment::Attach(const X11Connection& connection, std::size_t bytes) {
  std::unique_ptr<ShmSegment> seg(new ShmSegment(connection));
  seg->info_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  seg->info_.shmaddr = nullptr;
  if (seg->info_.shmid < 0) return nullptr;
  void* addr = shmat(seg->info_.shmid, nullptr, 0);
  if (addr == reinterpret_cast<void*>(-1)) {
    shmctl(seg->info_.shmid, IPC_RMID, nullptr);
    seg->info_.shmid = -1;
    return nullptr;
  }
  seg->info_.shmaddr = static_cast<char*>(addr);
  seg->info_.readOnly = False;
  seg->size_ = bytes;
  X11ErrorTrap trap(connection);
  const bool attached = XShmAttach(connection.Dpy(), &seg->info_);
  // The server reports a refused segment (another host, no permission) asynchronously.
  const bool failed = trap.Failed(true);
  seg->serverAttached_ = attached && !failed;
  // Marked for removal now, so it goes away with the last detach even if we crash.
  shmctl(seg->info_.shmid, IPC_RMID, nullptr);
  if (!seg->serverAttached_) return nullptr;
  return seg;
}

ShmSegment::~ShmSegment() {
  if (serverAttached_ && !c_.Lost()) {
    X11ErrorTrap trap(c_);
    XShmDetach(c_.Dpy(), &info_);
    trap.Failed(true);
  }
  if (info_.shmaddr) shmdt(info_.shmaddr);
  if (info_.shmid >= 0 && !info_.shmaddr) shmctl(info_.shmid, IPC_RMID, nullptr);
}

X11Screen::X11Screen(const X11Connection& connection, bool useShm) : c_(connection) {
  int major = 0, minor = 0;
  Bool pixmaps = False;
  shmAvailable_ = XShmQueryVersion(c_.Dpy(), &major, &minor, &pixmaps);
  SetUseShm(useShm);
}

X11Screen::~X11Screen() = default;

void X11Screen::SetUseShm(bool on) {
  useShm_ = on && shmAvailable_ && !ShmDisabledByEnvironment();
  if (!useShm_) segment_.reset();
}

bool X11Screen::RootSize(int& w, int& h) {
  if (c_.Lost()) return false;
  X11ErrorTrap trap(c_);
  // The root's geometry follows screen size changes, which DisplayWidth does not.
  Window root = 0;
  int x = 0, y = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(c_.Dpy(), c_.RootWin(), &root, &x, &y, &width, &height, &border, &depth)) {
    return false;
  }
  w = static_cast<int>(width);
  h = static_cast<int>(height);
  return true;
}

std::int32_t X11Screen::ScreenWidth() {
  int w = 0, h = 0;
  return RootSize(w, h) ? w : 0;
}

std::int32_t X11Screen::ScreenHeight() {
  int w = 0, h = 0;
  return RootSize(w, h) ? h : 0;
}

Point X11Screen::ScreenSize() {
  int w = 0, h = 0;
  return RootSize(w, h) ? Point{w, h} : Point{};
}

bool X11Screen::CaptureScreenInto(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                  std::int32_t y2, DibImagePtr& into) {
  bool reuse = false;
  if (!FitCaptureTarget(x1, y1, x2, y2, into, reuse)) return false;
  DibImage& picture = *into;
  // A reused picture holds the last frame: whatever this capture does not copy reads black.
  const auto Blacken = [&] {
    if (reuse) ClearPicture(picture);
  };
  // Through MIT-SHM the screen's size is asked for with the pixels: the capture is clipped to the
  // size known from the last one and taken again when the screen turns out to have changed.
  for (int attempt = 0; attempt < 2; ++attempt) {
    int sw = 0, sh = 0;
    const bool assumed = useShm_ && rootKnown_ && attempt == 0;
    if (assumed) {
      sw = rootWidth_;
      sh = rootHeight_;
    } else if (!RootSize(sw, sh)) {  // no server: all black
      Blacken();
      return true;
    }
    // The on-screen part; the rest stays black.
    const std::int64_t cx1 = std::max<std::int64_t>(x1, 0), cy1 = std::max<std::int64_t>(y1, 0);
    const std::int64_t cx2 = std::min<std::int64_t>(x2, sw - 1);
    const std::int64_t cy2 = std::min<std::int64_t>(y2, sh - 1);
    if (cx2 < cx1 || cy2 < cy1) {
      if (assumed) continue;  // off the screen as it was: ask for its size now
      Blacken();
      return true;
    }
    if (cx1 != x1 || cy1 != y1 || cx2 != x2 || cy2 != y2) Blacken();
    const int x = int(cx1), y = int(cy1), w = int(cx2 - cx1 + 1), h = int(cy2 - cy1 + 1);
    const int dx = int(cx1 - x1), dy = int(cy1 - y1);
    if (useShm_) {
      switch (GrabShm(x, y, w, h, picture, dx, dy, sw, sh)) {
        case Grab::kDone:
          return true;
        case Grab::kScreenChanged:
          continue;
        case Grab::kFailed:
          break;
      }
    }
    if (!GrabPlain(x, y, w, h, picture, dx, dy)) Blacken();
    return true;
  }
  Blacken();  // the screen changed under both attempts
  return true;
}

X11Screen::Grab X11Screen::GrabShm(int x, int y, int w, int h, DibImage& picture, int dx, int dy,
                                   int screenWidth, int screenHeight) {
  Display* dpy = c_.Dpy();
  Visual* visual = DefaultVisual(dpy, c_.ScreenNumber());
  const int depth = DefaultDepth(dpy, c_.ScreenNumber());
  // The rectangle goes in bands of rows, a few asked for ahead, each into one of a few slots of
  // the segment: while this side converts one band the server already copies the next ones, and
  // the slots, used again and again, stay small beside the screen and the picture.
  constexpr int kBandRows = 128, kSlots = 4;
  const int rowsPerBand = std::min(h, kBandRows);
  const int bands = (h + rowsPerBand - 1) / rowsPerBand;
  const int slots = std::min(bands, kSlots);
  // The image header is ours alone: it describes the layout the server writes into the shared
  // segment (its data points there), which ConvertRow reads.
  XShmSegmentInfo probe{};
  XImagePtr image(
      XShmCreateImage(dpy, visual, depth, ZPixmap, nullptr, &probe, w, rowsPerBand * slots));
  if (!image) return Grab::kFailed;
  const std::size_t rowBytes = std::size_t(image->bytes_per_line);
  const std::size_t bytes = rowBytes * image->height;
  if (!segment_ || segment_->Size() < bytes) {
    segment_.reset();
    segment_ = ShmSegment::Attach(c_, bytes);
    if (!segment_) {
      useShm_ = false;  // the server will not share memory with us: plain reads from now on
      return Grab::kFailed;
    }
  }
  image->data = segment_->Info().shmaddr;

  xcb_connection_t* xcb = XGetXCBConnection(dpy);
  const auto rootGeometry = xcb_get_geometry(xcb, static_cast<xcb_drawable_t>(c_.RootWin()));
  xcb_shm_get_image_cookie_t cookies[kSlots];  // the band asked for into each slot
  // A band's first row in the rectangle, its rows, and its first row in the segment.
  struct Band {
    int top, rows, slotRow;
  };
  const auto BandAt = [&](int band) {
    const int top = band * rowsPerBand;
    return Band{top, std::min(rowsPerBand, h - top), (band % slots) * rowsPerBand};
  };
  const auto Ask = [&](int band) {
    const Band b = BandAt(band);
    cookies[band % slots] = xcb_shm_get_image(
        xcb, static_cast<xcb_drawable_t>(c_.RootWin()), static_cast<std::int16_t>(x),
        static_cast<std::int16_t>(y + b.top), static_cast<std::uint16_t>(w),
        static_cast<std::uint16_t>(b.rows), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
        static_cast<xcb_shm_seg_t>(segment_->Info().shmseg),
        static_cast<std::uint32_t>(rowBytes * std::size_t(b.slotRow)));
  };
  int asked = 0;
  for (; asked < slots; ++asked) Ask(asked);
  xcb_flush(xcb);
  const auto root = Await(xcb, rootGeometry, xcb_get_geometry_reply);
  bool ok = root != nullptr;
  bool changed = false;
  if (root) {
    changed = root->width != screenWidth || root->height != screenHeight;
    rootWidth_ = root->width;
    rootHeight_ = root->height;
    rootKnown_ = true;
  }
  for (int band = 0; band < asked; ++band) {
    // Every answer asked for is collected, also after a failure, so none is left behind on the
    // connection; after a failure nothing more is asked. The server starts on the first band
    // when it wakes up, a wait worth sleeping through; the others follow close behind.
    const auto& cookie = cookies[band % slots];
    if (!(band == 0 ? Await(xcb, cookie, xcb_shm_get_image_reply)
                    : AwaitSoon(xcb, cookie, xcb_shm_get_image_reply)))
      ok = false;
    if (!ok || changed) continue;
    const Band b = BandAt(band);
    for (int row = 0; row < b.rows; ++row) {
      std::uint8_t* out = picture.TopRow(dy + b.top + row);
      if (out) ConvertRow(*image, b.slotRow + row, w, out + std::size_t(dx) * 3);
    }
    if (asked < bands) {  // the slot just converted takes the next band
      Ask(asked++);
      xcb_flush(xcb);
    }
  }
  image->data = nullptr;                     // the segment is not the image's to free
  if (changed) return Grab::kScreenChanged;  // a band past a shrunk screen fails: not a fault
  if (!ok) {
    segment_.reset();
    useShm_ = false;
    rootKnown_ = false;
    return Grab::kFailed;
  }
  return Grab::kDone;
}

bool X11Screen::GrabPlain(int x, int y, int w, int h, DibImage& picture, int dx, int dy) {
  if (c_.Lost()) return false;
  X11ErrorTrap trap(c_);
  XImagePtr image(XGetImage(c_.Dpy(), c_.RootWin(), x, y, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), AllPlanes, ZPixmap));
  if (!image || trap.Failed()) return false;
  CopyInto(*image, w, h, picture, dx, dy);
  return true;
}

}  // namespace kelvora::x11

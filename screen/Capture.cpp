#include "screen/Capture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "image/DibImageBMP.h"
#include "platform/Platform.h"
#include "resources/ResourceTable.h"
#include "screen/CaptureMatch.h"

namespace kelvora {

namespace {

constexpr std::uint32_t kMarkColour = 0x0000FF00;  // pure green
// No screen or window of this program comes near this many pixels a side.
constexpr std::int64_t kMaxSide = 30000;
constexpr std::int32_t kTile = kCaptureTile;

bool SideOk(std::int64_t a, std::int64_t b) {
  const std::int64_t n = b - a + 1;
  return n > 0 && n <= kMaxSide;
}

int Red(std::uint32_t c) {
  return static_cast<int>(c & 0xFF);
}
int Green(std::uint32_t c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
int Blue(std::uint32_t c) {
  return static_cast<int>((c >> 16) & 0xFF);
}

WindowId RootWindow() {
  WindowService* windows = ThePlatform().windows;
  return windows ? windows->Root() : kNoWindow;
}

// Blue, green, red of pixel x on row `row` from the top, whatever the picture's depth.
DibQuad PixelFromTop(const DibImage& picture, std::int32_t x, std::int32_t row) {
  return picture.ReadPixel(x, picture.Height() - 1 - row);
}

// Both bounds inclusive and signed, so a bound past 0 or 255 excludes nothing.
struct ColourBox {
  int rLo, rHi, gLo, gHi, bLo, bHi;
  ColourBox(std::uint32_t colour, std::int32_t tolerance) {
    // A tolerance beyond 255 admits every value already; clamping keeps the sums in range.
    const int t = std::clamp(tolerance, -1, 256);
    rLo = Red(colour) - t;
    rHi = Red(colour) + t;
    gLo = Green(colour) - t;
    gHi = Green(colour) + t;
    bLo = Blue(colour) - t;
    bHi = Blue(colour) + t;
  }
  bool Holds(int b, int g, int r) const {
    return r >= rLo && r <= rHi && g >= gLo && g <= gHi && b >= bLo && b <= bHi;
  }
};

}  // namespace

CaptureState& TheCaptureState() {
  static CaptureState state;
  return state;
}

DibImagePtr LoadTemplateBitmap(int id) {
  const ResourceBitmap* resource = FindResourceBitmap(id);
  if (!resource) return nullptr;
  return DecodeBmp(resource->data, resource->size);
}

void GetBitmapSize(const DibImage* bitmap, std::int32_t& width, std::int32_t& height) {
  width = bitmap ? bitmap->Width() : 0;
  height = bitmap ? bitmap->Height() : 0;
}

bool CaptureScreenRectInto(WindowId window, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                           std::int32_t y2, DibImagePtr& slot) {
  if (!SideOk(x1, x2) || !SideOk(y1, y2)) {
    slot.reset();
    return false;
  }
  const std::int32_t w = x2 - x1 + 1, h = y2 - y1 + 1;
  const auto Black = [&] {
    // A failed copy leaves a black picture of the asked size.
    if (FitPicture(slot, w, h)) ClearPicture(*slot);
    return false;
  };
  const Platform& platform = ThePlatform();
  // Coordinates are those of the window's outer rectangle; for the root, screen coordinates.
  std::int64_t dx = 0, dy = 0;
  if (platform.windows && window != platform.windows->Root()) {
    Rect rect;
    if (!platform.windows->GetRect(window, rect)) return Black();
    dx = rect.left;
    dy = rect.top;
  }
  const std::int64_t sx1 = x1 + dx, sy1 = y1 + dy, sx2 = x2 + dx, sy2 = y2 + dy;
  if (!platform.screen || sx1 < INT32_MIN || sx2 > INT32_MAX || sy1 < INT32_MIN || sy2 > INT32_MAX)
    return Black();
  if (!platform.screen->CaptureScreenInto(
          static_cast<std::int32_t>(sx1), static_cast<std::int32_t>(sy1),
          static_cast<std::int32_t>(sx2), static_cast<std::int32_t>(sy2), slot))
    return Black();
  if (slot && slot->Width() == w && slot->Height() == h && slot->BitsPerPixel() == 24) return true;
  return Black();
}

namespace {

// Before a read of (x1, y1)..(x2, y2) of a scaled page's capture, or of a colour-managed
// screen's: the tiles it reaches that hold no natural pixels or page colours yet are made now.
void ResampleFor(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  CaptureState& cap = TheCaptureState();
  const bool scaled = cap.page.Scaled();
  if (cap.tileDone.empty() || !cap.windowCapture) return;
  if (scaled ? !cap.scaledCapture : !cap.screenCapture) return;
  const DibImage& c = *cap.windowCapture;
  const std::int64_t l = std::max<std::int64_t>(std::int64_t(x1) - cap.origin.x, 0);
  const std::int64_t t = std::max<std::int64_t>(std::int64_t(y1) - cap.origin.y, 0);
  const std::int64_t r = std::min<std::int64_t>(std::int64_t(x2) - cap.origin.x, c.Width() - 1);
  const std::int64_t b = std::min<std::int64_t>(std::int64_t(y2) - cap.origin.y, c.Height() - 1);
  if (l > r || t > b) return;
  if (scaled) {
    HoldScaledTiles(l / kTile, t / kTile, r / kTile, b / kTile);
    if (cap.tileDone.empty()) return;
  }
  for (std::int64_t ty = t / kTile; ty <= b / kTile; ++ty)
    for (std::int64_t tx = l / kTile; tx <= r / kTile; ++tx) {
      std::uint8_t& done = cap.tileDone[static_cast<std::size_t>(ty * cap.tilesAcross + tx)];
      if (done) continue;
      done = 1;
      const std::int32_t left = static_cast<std::int32_t>(tx) * kTile;
      const std::int32_t top = static_cast<std::int32_t>(ty) * kTile;
      const Rect tile{left, top, left + kTile - 1, top + kTile - 1};  // in the capture
      if (scaled) {
        ResampleScaledTile(tile, static_cast<std::size_t>(ty * cap.tilesAcross + tx));
        if (cap.colours.Active()) cap.colours.Apply(*cap.windowCapture, *cap.windowCapture, tile);
      } else {
        cap.colours.Apply(*cap.screenCapture, *cap.windowCapture, tile);
      }
      if (cap.colours.Active()) ++cap.tilesMapped;
    }
}

// Before a read of (x1, y1)..(x2, y2) of the game window from a capture of a part of it: when
// the rectangle reaches window pixels outside the part, the whole window is captured now.
void WidenPartFor(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  CaptureState& cap = TheCaptureState();
  if (cap.partOf == kNoWindow || !cap.windowCapture) return;
  // The part of the rectangle inside the window.
  const std::int64_t l = std::max<std::int64_t>(x1, 0), t = std::max<std::int64_t>(y1, 0);
  const std::int64_t r = std::min<std::int64_t>(x2, cap.wholeEnd.x);
  const std::int64_t b = std::min<std::int64_t>(y2, cap.wholeEnd.y);
  if (l > r || t > b) return;
  const std::int64_t px2 = std::int64_t(cap.origin.x) + cap.windowCapture->Width() - 1;
  const std::int64_t py2 = std::int64_t(cap.origin.y) + cap.windowCapture->Height() - 1;
  if (l >= cap.origin.x && t >= cap.origin.y && r <= px2 && b <= py2) return;
  ++cap.partsWidened;
  CaptureGameWindow(cap.partOf);
}

}  // namespace

DibImagePtr CaptureScreenRect(WindowId window, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                              std::int32_t y2, bool* ok) {
  DibImagePtr shot;
  const bool copied = CaptureScreenRectInto(window, x1, y1, x2, y2, shot);
  if (ok) *ok = copied;
  return shot;
}

DibImagePtr CropBitmap(const DibImage* source, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                       std::int32_t y2) {
  if (!SideOk(x1, x2) || !SideOk(y1, y2)) return nullptr;
  const std::int32_t w = x2 - x1 + 1, h = y2 - y1 + 1;
  const bool palette = source && source->HasPalette();
  auto crop = std::make_unique<DibImage>(DIB_TYPE_BITMAP);
  if (!crop->Create(w, h, palette ? source->BitsPerPixel() : 24)) return nullptr;
  if (!source || source->Empty()) return crop;
  const std::int32_t sw = source->Width(), sh = source->Height();

  // The part of the rectangle that lies inside the source; the rest stays black.
  const std::int64_t cx1 = std::max<std::int64_t>(x1, 0);
  const std::int64_t cy1 = std::max<std::int64_t>(y1, 0);
  const std::int64_t cx2 = std::min<std::int64_t>(x2, sw - 1);
  const std::int64_t cy2 = std::min<std::int64_t>(y2, sh - 1);
  if (cx1 > cx2 || cy1 > cy2) return crop;

  if (palette) {
    std::memcpy(crop->Palette(), source->Palette(), source->PaletteSize() * sizeof(DibQuad));
    const DibQuad black;
    for (std::int32_t r = 0; r < h; ++r)
      for (std::int32_t c = 0; c < w; ++c) {
        const std::int64_t sx = x1 + c, sy = y1 + r;
        const bool inside = sx >= cx1 && sx <= cx2 && sy >= cy1 && sy <= cy2;
        const DibQuad q = inside ? PixelFromTop(*source, static_cast<std::int32_t>(sx),
                                                static_cast<std::int32_t>(sy))
                                 : black;
        crop->WritePixel(c, h - 1 - r, Rgb(q.red, q.green, q.blue));
      }
    return crop;
  }

  const std::size_t bytes = static_cast<std::size_t>(cx2 - cx1 + 1) * 3;
  for (std::int64_t sy = cy1; sy <= cy2; ++sy) {
    const std::uint8_t* src = source->TopRow(static_cast<std::int32_t>(sy)) + cx1 * 3;
    std::uint8_t* dst = crop->TopRow(static_cast<std::int32_t>(sy - y1)) + (cx1 - x1) * 3;
    std::memcpy(dst, src, bytes);
  }
  return crop;
}

DibImagePtr CropCapture(WindowId window, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                        std::int32_t y2) {
  const WindowId root = RootWindow();
  if (root != kNoWindow && window == root) return CaptureScreenRect(root, x1, y1, x2, y2);
  WidenPartFor(x1, y1, x2, y2);
  ResampleFor(x1, y1, x2, y2);
  const CaptureState& cap = TheCaptureState();
  const std::int64_t ox = cap.origin.x, oy = cap.origin.y;
  if (x1 - ox < INT32_MIN || y1 - oy < INT32_MIN || x2 - ox > INT32_MAX || y2 - oy > INT32_MAX)
    return nullptr;
  return CropBitmap(cap.windowCapture.get(), static_cast<std::int32_t>(x1 - ox),
                    static_cast<std::int32_t>(y1 - oy), static_cast<std::int32_t>(x2 - ox),
                    static_cast<std::int32_t>(y2 - oy));
}

void CaptureWindow(WindowId window, DibImagePtr& slot) {
  WindowService* windows = ThePlatform().windows;
  Rect rect;
  // A window that vanished leaves the capture empty.
  if (!windows || window == kNoWindow || !windows->GetRect(window, rect)) {
    slot.reset();
    return;
  }
  // Right and bottom lie one past the window, so the capture is one pixel wider and taller.
  CaptureScreenRectInto(windows->Root(), rect.left, rect.top, rect.right, rect.bottom, slot);
}

void CaptureGameWindow(WindowId window, const Rect* part) {
  WindowService* windows = ThePlatform().windows;
  Rect rect;
  // A window that vanished leaves the capture empty.
  const bool placed = windows && window != kNoWindow && windows->GetRect(window, rect);
  CaptureGameWindowAt(placed ? window : kNoWindow, rect, part);
}

void CaptureGameWindowAt(WindowId window, const Rect& outer, const Rect* part) {
  CaptureState& cap = TheCaptureState();
  cap.origin = {};
  cap.partOf = kNoWindow;
  // A capture at the natural size, unless a scaled one is made below; the tiles the last one's
  // reads reached tell a scaled one what to take.
  std::vector<std::uint8_t> lastDone = std::move(cap.tileDone);
  cap.tileDone.clear();
  const ScaledPart lastPart = std::exchange(cap.scaledPart, ScaledPart{});
  WindowService* windows = ThePlatform().windows;
  if (!windows || window == kNoWindow) {
    cap.windowCapture.reset();
    return;
  }
  const Point windowEnd{outer.Width(), outer.Height()};
  const bool scaled = cap.page.Scaled();
  const Point end = scaled ? cap.page.NaturalEnd(windowEnd) : windowEnd;
  Rect take{0, 0, end.x, end.y};
  if (part) {
    const Rect clipped{std::max(part->left, 0), std::max(part->top, 0),
                       std::min(part->right, end.x), std::min(part->bottom, end.y)};
    if (clipped.left <= clipped.right && clipped.top <= clipped.bottom) take = clipped;
  }
  const auto tiles = [&cap] {
    cap.tilesAcross = (cap.windowCapture->Width() + kTile - 1) / kTile;
    cap.tileDone.assign(
        static_cast<std::size_t>(cap.tilesAcross) *
            static_cast<std::size_t>((cap.windowCapture->Height() + kTile - 1) / kTile),
        0);
  };
  if (!scaled && !cap.colours.Active()) {
    CaptureScreenRectInto(windows->Root(), outer.left + take.left, outer.top + take.top,
                          outer.left + take.right, outer.top + take.bottom, cap.windowCapture);
  } else if (!scaled) {
    // The screen's colours; the page's are mapped from them when a read reaches them
    // (ResampleFor).
    CaptureScreenRectInto(windows->Root(), outer.left + take.left, outer.top + take.top,
                          outer.left + take.right, outer.top + take.bottom, cap.screenCapture);
    if (cap.screenCapture)
      FitPicture(cap.windowCapture, cap.screenCapture->Width(), cap.screenCapture->Height());
    if (cap.screenCapture && cap.windowCapture)
      tiles();
    else
      cap.windowCapture.reset();
  } else {
    // The window pixels the natural ones are resampled from; the natural pixels are resampled
    // when a read reaches them (ResampleFor).
    cap.scaledPart = lastPart;
    CaptureScaledPart({window, outer, take, windowEnd, cap.page, cap.colours.Active()},
                      std::move(lastDone));
  }
  if (take == Rect{0, 0, end.x, end.y}) return;
  cap.origin = {take.left, take.top};
  cap.partOf = window;
  cap.wholeEnd = end;
}

bool MatchTemplate(const DibImage* picture, const DibImage* templ, Point& point,
                   std::int32_t tolerance) {
  if (!picture || !templ || picture->Empty() || templ->Empty()) return false;
  return MatchTemplateAt(*picture, *templ, tolerance, point);
}

bool FindTemplate(WindowId window, int templateId, Point& point, std::int32_t x1, std::int32_t y1,
                  std::int32_t x2, std::int32_t y2, std::int32_t tolerance) {
  const DibImagePtr templ = LoadTemplateBitmap(templateId);
  return FindTemplate(window, templ.get(), point, x1, y1, x2, y2, tolerance);
}

bool FindTemplate(WindowId window, const DibImage* templ, Point& point, std::int32_t x1,
                  std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t tolerance) {
  const WindowId root = RootWindow();
  const bool ofRoot = root != kNoWindow && window == root;
  if (!ofRoot) {
    WidenPartFor(x1, y1, x2, y2);
    ResampleFor(x1, y1, x2, y2);
  }
  // A rectangle wholly inside the window capture is searched where it lies: the same pixels as
  // its crop, without the copy.
  const CaptureState& cap = TheCaptureState();
  const DibImage* capture = cap.windowCapture.get();
  const std::int64_t cx1 = std::int64_t(x1) - cap.origin.x, cy1 = std::int64_t(y1) - cap.origin.y;
  const std::int64_t cx2 = std::int64_t(x2) - cap.origin.x, cy2 = std::int64_t(y2) - cap.origin.y;
  if (capture && !capture->Empty() && !ofRoot && templ && !templ->Empty() &&
      capture->BitsPerPixel() == 24 && templ->BitsPerPixel() == 24 && cx1 >= 0 && cy1 >= 0 &&
      cx1 <= cx2 && cy1 <= cy2 && cx2 < capture->Width() && cy2 < capture->Height()) {
    Point found;
    const Rect in{static_cast<std::int32_t>(cx1), static_cast<std::int32_t>(cy1),
                  static_cast<std::int32_t>(cx2 + 1), static_cast<std::int32_t>(cy2 + 1)};
    if (!MatchTemplateIn(*capture, in, *templ, tolerance, found)) return false;
    point = Point{found.x + x1, found.y + y1};
    return true;
  }
  const DibImagePtr crop = CropCapture(window, x1, y1, x2, y2);
  if (!MatchTemplate(crop.get(), templ, point, tolerance)) return false;
  point.x += x1;
  point.y += y1;
  return true;
}

bool FindTemplateInBitmap(const DibImage* bitmap, int templateId, Point& point,
                          std::int32_t tolerance) {
  const DibImagePtr templ = LoadTemplateBitmap(templateId);
  return MatchTemplate(bitmap, templ.get(), point, tolerance);
}

std::int32_t CountColourPixelsInBitmap(const DibImage* bitmap, std::uint32_t colour,
                                       std::int32_t tolerance) {
  if (!bitmap || bitmap->Empty()) return 0;
  const ColourBox box(colour, tolerance);
  const std::int32_t w = bitmap->Width(), h = bitmap->Height();
  std::int32_t count = 0;
  for (std::int32_t y = 0; y < h; ++y) {
    if (bitmap->BitsPerPixel() == 24) {
      const std::uint8_t* p = bitmap->PixelRow(y);
      for (std::int32_t x = 0; x < w; ++x, p += 3) count += box.Holds(p[0], p[1], p[2]);
    } else {
      for (std::int32_t x = 0; x < w; ++x) {
        const DibQuad q = bitmap->ReadPixel(x, y);
        count += box.Holds(q.blue, q.green, q.red);
      }
    }
  }
  return count;
}

std::int32_t CountColourPixels(WindowId window, std::uint32_t colour, std::int32_t x1,
                               std::int32_t y1, std::int32_t x2, std::int32_t y2,
                               std::int32_t tolerance) {
  const DibImagePtr crop = CropCapture(window, x1, y1, x2, y2);
  return CountColourPixelsInBitmap(crop.get(), colour, tolerance);
}

bool FindColourPixel(const DibImage* bitmap, std::uint32_t colour, Point& point, std::int32_t x1,
                     std::int32_t y1, std::int32_t x2, std::int32_t y2, bool fromBottom,
                     std::int32_t tolerance) {
  if (!bitmap) return false;
  std::int32_t w = 0, h = 0;
  GetBitmapSize(bitmap, w, h);
  x1 = std::min(x1, w);
  y1 = std::min(y1, h);
  x2 = std::min(x2, w);
  y2 = std::min(y2, h);
  if (x1 == w || y1 == h) return false;
  // A start left of or above the picture begins at its edge.
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  point = Point{-1, -1};
  const bool exact = bitmap->HasPalette();
  const ColourBox box(colour, exact ? 0 : tolerance);
  const std::int32_t rows = y2 > y1 ? y2 - y1 : 0;  // an end far above the start: no rows
  for (std::int32_t i = 0; i < rows; ++i) {
    const std::int32_t y = fromBottom ? y2 - 1 - i : y1 + i;
    for (std::int32_t x = x1; x < x2; ++x) {
      const DibQuad q = PixelFromTop(*bitmap, x, y);
      if (box.Holds(q.blue, q.green, q.red)) {
        point = Point{x, y};
        return true;
      }
    }
  }
  return point.x != -1;
}

std::vector<Point> FindEveryMatch(DibImage* work, const DibImage* templ, std::int32_t tolerance,
                                  std::size_t maxMatches) {
  std::vector<Point> found;
  if (!work || !templ || work->Empty() || templ->Empty()) return found;
  Point p;
  while (found.size() < maxMatches && MatchTemplateAt(*work, *templ, tolerance, p)) {
    found.push_back(p);
    MarkBitmap(work, p.x - 1, p.y - 1, p.x + 1, p.y + 1);
  }
  return found;
}

bool BinariseBitmap(const DibImage* source, std::uint32_t ink, std::uint32_t paper,
                    DibImagePtr& slot, std::int32_t tolerance) {
  slot.reset();
  if (!source || source->Empty()) return false;
  const std::int32_t w = source->Width(), h = source->Height();
  DibImagePtr result = MakePicture(w, h);
  if (!result) return false;
  const ColourBox box(ink, tolerance);
  const std::uint8_t inkBytes[3] = {static_cast<std::uint8_t>(Blue(ink)),
                                    static_cast<std::uint8_t>(Green(ink)),
                                    static_cast<std::uint8_t>(Red(ink))};
  const std::uint8_t paperBytes[3] = {static_cast<std::uint8_t>(Blue(paper)),
                                      static_cast<std::uint8_t>(Green(paper)),
                                      static_cast<std::uint8_t>(Red(paper))};
  std::int32_t count = 0;
  for (std::int32_t y = 0; y < h; ++y) {
    std::uint8_t* dst = result->PixelRow(y);
    const std::uint8_t* src = source->PixelRow(y);
    const bool direct = source->BitsPerPixel() == 24;
    for (std::int32_t x = 0; x < w; ++x, dst += 3) {
      bool isInk;
      if (direct) {
        isInk = box.Holds(src[x * 3], src[x * 3 + 1], src[x * 3 + 2]);
      } else {
        const DibQuad q = source->ReadPixel(x, y);
        isInk = box.Holds(q.blue, q.green, q.red);
      }
      count += isInk;
      std::memcpy(dst, isInk ? inkBytes : paperBytes, 3);
    }
  }
  slot = std::move(result);
  return count > 0;
}

void DrawFrame(DibImage* bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
               std::uint32_t colour) {
  if (!bitmap || bitmap->Empty()) return;
  const Point corners[5] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
  const std::int64_t w = bitmap->Width(), h = bitmap->Height();
  // Each segment runs from its start point up to, not including, its end point (the next
  // segment starts there). Segments are horizontal or vertical; only the part inside the
  // picture is walked, so far-away corners cost nothing.
  for (int s = 0; s < 4; ++s) {
    const Point a = corners[s], b = corners[s + 1];
    if (a == b) continue;
    const bool horizontal = a.y == b.y;
    const std::int64_t fixed = horizontal ? a.y : a.x;
    const std::int64_t from = horizontal ? a.x : a.y, to = horizontal ? b.x : b.y;
    if (fixed < 0 || fixed >= (horizontal ? h : w)) continue;
    std::int64_t lo = to > from ? from : static_cast<std::int64_t>(to) + 1;
    std::int64_t hi = to > from ? static_cast<std::int64_t>(to) - 1 : from;
    lo = std::max<std::int64_t>(lo, 0);
    hi = std::min<std::int64_t>(hi, (horizontal ? w : h) - 1);
    for (std::int64_t v = lo; v <= hi; ++v) {
      const std::int64_t x = horizontal ? v : fixed, y = horizontal ? fixed : v;
      bitmap->WritePixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(h - 1 - y),
                         colour);
    }
  }
}

void MarkBitmap(DibImage* bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                std::int32_t y2) {
  DrawFrame(bitmap, x1, y1, x2, y2, kMarkColour);
}

void ChecksumBytes(const std::uint8_t* bytes, std::size_t count, std::uint32_t& sum) {
  static const auto table = [] {
    struct Table {
      std::uint32_t v[256];
    } t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t.v[i] = c;
    }
    return t;
  }();
  for (std::size_t i = 0; i < count; ++i) sum = ~(table.v[(sum ^ bytes[i]) & 0xFF] ^ (sum >> 8));
}

bool BitmapChecksum(const DibImage* bitmap, std::uint32_t& sum) {
  sum = 0xFFFFFFFF;
  if (bitmap && bitmap->HasPalette()) return true;
  if (!bitmap || bitmap->Empty()) return false;
  const std::size_t bytes = static_cast<std::size_t>(bitmap->Width()) * 3;
  for (std::int32_t r = 0; r < bitmap->Height(); ++r) ChecksumBytes(bitmap->TopRow(r), bytes, sum);
  return true;
}

bool SaveBitmapFile(const DibImage* bitmap, const std::string& path) {
  if (!bitmap || bitmap->Empty()) return false;
  // Saving changes nothing of the picture but its last-error text.
  return const_cast<DibImage*>(bitmap)->SaveToFile(path, DIB_TYPE_BMP);
}

}  // namespace kelvora

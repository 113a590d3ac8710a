#pragma once
// Pixel primitives every reader of the screen uses: template bitmaps, the window capture,
// crops, tolerant template search, colour counting and finding, binarisation, marking,
// checksums and BMP saving. A picture returned here belongs to the caller.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/DibImage.h"
#include "platform/Types.h"
#include "screen/ColourMap.h"
#include "screen/PageScale.h"
#include "screen/ScaledCapture.h"

namespace kelvora {

// Process-wide state of the capture subsystem (user-interface thread only).
struct CaptureState {
  // One copy of the game window's screen rectangle, one pixel wider and taller than the window,
  // or of a part of it: pixel (0, 0) is the window pixel at `origin`.
  DibImagePtr windowCapture;
  Point origin;
  // For a part: the window and the far corner of its whole capture (its outer width and
  // height, both included). A read that reaches past the part captures the whole window first,
  // so a reader sees the same pixels either way.
  WindowId partOf = kNoWindow;
  Point wholeEnd;
  std::uint64_t partsWidened = 0;  // how often that happened (tests and benchmarks read it)
  // The page's scale. When it is scaled, the capture holds the page's natural pixels resampled
  // from the window's (origin, the part and its end in natural coordinates), so that every
  // reader sees the page as at its natural size; scaledCapture is the window's own pixels
  // they came from.
  PageScale page;
  DibImagePtr scaledCapture;
  // Of a scaled page, the natural pixels are resampled a tile at a time, when a read first
  // reaches the tile: scaledCapture's pixel (0, 0) is window pixel scaledOrigin, and tileDone
  // tells (tilesAcross a row) which tiles of windowCapture hold their natural pixels yet.
  Point scaledOrigin;
  Resampler resampler;
  std::vector<std::uint8_t> tileDone;
  std::int32_t tilesAcross = 0;
  std::uint64_t tilesResampled = 0;  // in all (benchmarks read it)
  // A capture of the same scaled part as the last one (ScaledCapture.h) takes only the window
  // pixels of the tiles the last one's reads reached (scaledHeld: tiles, both corners
  // included); a read that reaches another tile captures the whole part first (scaledWidened
  // counts it). A tile whose window pixels are those it was resampled from last time
  // (scaledBefore, its pixel (0, 0) at window pixel scaledBeforeOrigin; tileKept tells which
  // tiles still hold them) keeps its natural pixels (tilesKept counts them).
  ScaledPart scaledPart;
  Rect scaledHeld;
  std::uint64_t scaledWidened = 0;
  DibImagePtr scaledBefore;
  Point scaledBeforeOrigin;
  std::vector<std::uint8_t> tileKept;
  std::vector<std::int8_t> tileRowSame;  // per row of tiles: -1 not compared yet, 1 unchanged
  bool keepTiles = false;  // scaledBefore holds the same window pixels' places as scaledCapture
  std::uint64_t tilesKept = 0;  // in all (benchmarks read it)
  // The map from a colour-managed screen's colours back to the page's. When it is active, the
  // capture holds page colours, mapped a tile at a time (as a scaled page's are resampled)
  // when a read first reaches the tile; of a page at its natural size, screenCapture holds the
  // screen's own colours they come from (of a scaled one, scaledCapture does).
  ColourMap colours;
  DibImagePtr screenCapture;
  std::uint64_t tilesMapped = 0;  // in all (benchmarks read it)
};
CaptureState& TheCaptureState();

// Colour values are 0x00BBGGRR.
inline constexpr std::uint32_t Rgb(int r, int g, int b) {
  return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
         (static_cast<std::uint32_t>(b) << 16);
}

// A template bitmap compiled into the executable (resources/bitmaps/<id>.bmp), as a 24-bit
// picture; nullptr when there is none.
DibImagePtr LoadTemplateBitmap(int id);
void GetBitmapSize(const DibImage* bitmap, std::int32_t& width, std::int32_t& height);

// Replaces slot with the window's outer rectangle as found on the screen.
void CaptureWindow(WindowId window, DibImagePtr& slot);
// Replaces the capture state's copy with the window's, or with only `part` of it (window
// coordinates, both corners included; clipped to the window): the capture every read of the
// game goes through. Its pixels are reused from the last capture of the same size.
void CaptureGameWindow(WindowId window, const Rect* part = nullptr);
// The same for a window whose outer rectangle the caller has just read (kNoWindow: the capture
// is left empty).
void CaptureGameWindowAt(WindowId window, const Rect& outer, const Rect* part);
// A rectangle of the screen as it shows now, both corners included: screen coordinates for the
// root window, else coordinates of that window's outer rectangle. ok reports whether the copy
// succeeded; a failed copy still gives a black picture of the asked size (nullptr only for an
// empty or absurd rectangle).
DibImagePtr CaptureScreenRect(WindowId window, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                              std::int32_t y2, bool* ok = nullptr);
// The same into slot, reusing its pixels when it has the asked size; false when the copy failed
// (slot then black, or empty for an empty or absurd rectangle).
bool CaptureScreenRectInto(WindowId window, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                           std::int32_t y2, DibImagePtr& slot);
// A copy of (x1, y1)..(x2, y2) of source, both corners included; pixels outside the source
// read black.
DibImagePtr CropBitmap(const DibImage* source, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                       std::int32_t y2);
// From the window capture (window coordinates), or from the screen for the root window.
DibImagePtr CropCapture(WindowId window, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                        std::int32_t y2);

// Template searches. tolerance is the largest allowed absolute difference per colour channel,
// inclusive (0: exact colours); palette pictures always compare exactly.
bool MatchTemplate(const DibImage* picture, const DibImage* templ, Point& point,
                   std::int32_t tolerance);
bool FindTemplate(WindowId window, int templateId, Point& point, std::int32_t x1, std::int32_t y1,
                  std::int32_t x2, std::int32_t y2, std::int32_t tolerance);
// The same with a template already loaded (nullptr: an empty template, never found).
bool FindTemplate(WindowId window, const DibImage* templ, Point& point, std::int32_t x1,
                  std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t tolerance);
bool FindTemplateInBitmap(const DibImage* bitmap, int templateId, Point& point,
                          std::int32_t tolerance);

std::int32_t CountColourPixelsInBitmap(const DibImage* bitmap, std::uint32_t colour,
                                       std::int32_t tolerance);
std::int32_t CountColourPixels(WindowId window, std::uint32_t colour, std::int32_t x1,
                               std::int32_t y1, std::int32_t x2, std::int32_t y2,
                               std::int32_t tolerance);
// x2 and y2 are exclusive here; tolerance as in MatchTemplate.
bool FindColourPixel(const DibImage* bitmap, std::uint32_t colour, Point& point, std::int32_t x1,
                     std::int32_t y1, std::int32_t x2, std::int32_t y2, bool fromBottom,
                     std::int32_t tolerance);
// Every match of templ in work at the given tolerance, in the order found (match points in
// work's coordinates): after each match the eight pixels around its centre are marked
// (MarkBitmap) so that the next search passes over it. Stops at the first search that finds
// nothing, or after maxMatches.
std::vector<Point> FindEveryMatch(DibImage* work, const DibImage* templ, std::int32_t tolerance,
                                  std::size_t maxMatches);
bool BinariseBitmap(const DibImage* source, std::uint32_t ink, std::uint32_t paper,
                    DibImagePtr& slot, std::int32_t tolerance);
// Draws a one-pixel outline through (x1,y1),(x2,y1),(x2,y2),(x1,y2) in colour.
void DrawFrame(DibImage* bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
               std::uint32_t colour);
// DrawFrame in the mark colour, pure green.
void MarkBitmap(DibImage* bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                std::int32_t y2);
// The checksum of a picture's 24-bit pixels, top row first, 3 * width bytes a row (no padding):
// a CRC-32 table walk that complements at every byte and not at the end. Starts from
// 0xFFFFFFFF; false when the picture has no pixel data. Palette pictures leave 0xFFFFFFFF.
bool BitmapChecksum(const DibImage* bitmap, std::uint32_t& sum);
// One step of that checksum over raw bytes: sum is carried in and out (start at 0xFFFFFFFF).
void ChecksumBytes(const std::uint8_t* bytes, std::size_t count, std::uint32_t& sum);
bool SaveBitmapFile(const DibImage* bitmap, const std::string& path);

}  // namespace kelvora

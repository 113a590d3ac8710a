#pragma once
// What Kelvora does with the table's pixels, written out for the tests: tolerant template
// search, colour counts, the anchor search, the element detectors, the pick-spot search and
// glyph cutting. Pictures are 24-bit DibImages; coordinates are picture pixels.
#include <string>
#include <vector>

#include "image/DibImage.h"
#include "table/Layout.h"

namespace tablelook {

struct Pt {
  int x = 0, y = 0;
  bool operator==(const Pt&) const = default;
};

// The committed template bitmap <id>.bmp (nullptr when missing).
const kelvora::DibImage* Template(int id);

// First match (topmost, then leftmost) of templ inside (l, t, r, b) of pic (both corners
// included), as the template's match point; false when none.
bool FindIn(const kelvora::DibImage& pic, const kelvora::DibImage& templ, int l, int t, int r,
            int b, int tol, Pt& match);
// Every match point in the whole picture.
std::vector<Pt> FindAll(const kelvora::DibImage& pic, const kelvora::DibImage& templ, int tol);
int CountColour(const kelvora::DibImage& pic, int l, int t, int r, int b, int red, int green,
                int blue, int tol);

// The play-again button test at the match point m.
bool ButtonTest(const kelvora::DibImage& pic, Pt m);

// The anchor search over a window picture, phases 1-6 in turn: kind (0 none) and origin.
struct AreaFound {
  int kind = 0;
  Pt origin;
};
AreaFound FindArea(const kelvora::DibImage& window);

// The screen read at a known origin: the signature, the rectangles the detectors moved, the
// pick spots and (kind 4) whether the badge sits at x - 184.
struct ScreenRead {
  std::string signature = std::string(20, '.');
  std::vector<std::pair<int, marivo::AreaRect>> moved;
  std::vector<Pt> pickSpots;
  bool badgeRight = false;
};
ScreenRead ReadScreen(const kelvora::DibImage& pic, int kind, Pt origin);

// Glyphs cut from a rectangle by the design's rule: binarised with ink/tolerance, a run of ink
// columns plus one paper column each side, cut to its ink rows. bits: rows strings of '#'/'.'.
struct CutGlyph {
  int rows = 0, cols = 0;
  std::vector<std::string> bits;
};
std::vector<CutGlyph> CutGlyphs(const kelvora::DibImage& pic, int l, int t, int r, int b, int red,
                                int green, int blue, int tol);

// What the game area alone should read as: signature of a view.
std::string ExpectedSignature(const marivo::View& view);

}  // namespace tablelook

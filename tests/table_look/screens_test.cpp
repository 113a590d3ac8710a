// Every screen kind read the way Kelvora reads it: anchor search over a window, uniqueness of
// the anchor pictures, element detectors with their moved rectangles, pick spots, the badge
// test and the card ranks.
#include <gtest/gtest.h>

#include <sstream>

#include "LookHelpers.h"
#include "table/Font.h"
#include "table/Render.h"
#include "table/RenderGeometry.h"

namespace {

using marivo::View;
using tablelook::Pt;

// A broad list of views is rendered, and the pixels are read back with the search, detector and
// glyph helpers. The anchor comes first: it must be found inside a window at the right point, and
// its pictures must match nowhere else, because all other rectangles are measured from it. After
// that come the shown elements with their moved rectangles, the highlighted looks and the card
// ranks, both where cards lie and where none do. The first three tests run over the whole list,
// the others over views made for their purpose.
View Table(std::initializer_list<int> shown, bool highlighted = false) {
  View v;
  v.kind = marivo::kKindTable;
  v.rounds = 5;
  v.round = 3;
  v.runningScore = 120;
  for (int e : shown) {
    v.shown[static_cast<std::size_t>(e)] = true;
    v.highlighted[static_cast<std::size_t>(e)] = highlighted;
  }
  return v;
}

void Deal(View& v, int cards, int seed, bool extra) {
  for (int k = 0; k < cards; ++k) {
    // Ranks stay within 2 to 14 and suits within 0 to 3 as long as the seed is not negative. Seed
    // 2 with four cards gives ranks 12, 6, 13 and 7 in suits 2, 3, 0 and 1. Steps of 7 modulo 13
    // do not repeat within a row of seven, so no rank comes twice.
    v.row[static_cast<std::size_t>(k)] = {2 + (seed * 5 + k * 7) % 13, (seed + k) % 4};
  }
  if (extra) v.extra = {2 + (seed * 3 + 4) % 13, (seed + 1) % 4};
}

// Views the game shows, in every look: all kinds, variants, highlights, continue steps, tile
// counts, rows of every length with and without the extra card.
std::vector<View> AllViews() {
  std::vector<View> out;
  // Four variants in two looks give eight title views and eight lobby views.
  for (int variant = 0; variant < 4; ++variant) {
    for (bool hl : {false, true}) {
      View title;
      title.kind = marivo::kKindTitle;
      title.variant = variant;
      title.shown[0] = true;
      title.highlighted[0] = hl;
      out.push_back(title);
      View lobby;
      lobby.kind = marivo::kKindLobby;
      lobby.variant = variant;
      lobby.playerRank = variant * 3;
      lobby.shown[4] = true;
      lobby.highlighted[4] = hl;
      out.push_back(lobby);
    }
  }
  for (bool hl : {false, true}) {
    View over;
    over.kind = marivo::kKindGameOver;
    over.shown[5] = true;
    over.highlighted[5] = hl;
    over.tokens = hl ? 9876543 : 0;
    over.score = hl ? 1234567890 : 15;
    out.push_back(over);
  }
  for (bool hl : {false, true}) {
    View deal = Table({3}, hl);
    // The view is stored twice, first with an empty row and then, after dealing, with four cards.
    out.push_back(deal);
    Deal(deal, 4, 2, false);
    out.push_back(deal);
    for (int cards = 1; cards <= 7; ++cards) {
      // 0 stands for no power-up. Seven row lengths with four choices make 28 views in each look,
      // and the seed depends on both numbers, so the cards vary too.
      for (int power : {0, 11, 12, 13}) {
        View g = Table({6, 7}, hl);
        // Element 8 joins from three cards on and element 9 at even card counts, so the row of six
        // shows both and the row of one neither.
        if (cards >= 3) g.shown[8] = g.highlighted[8] = true;
        if (cards % 2 == 0) g.shown[9] = g.highlighted[9] = true;
        if (power != 0) g.shown[static_cast<std::size_t>(power)] = true;
        g.highlighted[static_cast<std::size_t>(power)] = hl;
        Deal(g, cards, cards + power, false);
        out.push_back(g);
        if (power == 11) {
          // The revealed next card lies at the extra place; no collect then.
          g.shown[8] = g.highlighted[8] = false;
          g.shown[11] = false;
          // Deals over the same places with another seed and fills the extra place. The view
          // stored just before is a copy and keeps its own cards.
          Deal(g, cards, cards * 3, true);
          out.push_back(g);
        }
      }
    }
    for (int step = 0; step < marivo::kContinueSteps; ++step) {
      View c = Table({2}, hl);
      c.continueStep = step;
      // Steps 1, 4, 7 and so on also show element 12, so the continue button is read with and
      // without a power-up beside it.
      if (step % 3 == 1) c.shown[12] = true;
      out.push_back(c);
    }
    out.push_back(Table({10, 16}, hl));
    for (int tiles = 3; tiles <= marivo::kMaxTiles; ++tiles) {
      View p = Table({17}, hl);
      p.tiles = tiles;
      out.push_back(p);
    }
    View end = Table({1, 18}, hl);
    Deal(end, 5, 9, false);
    end.tokens = hl ? 4194 : 7;
    end.score = hl ? 651516 : 0;
    out.push_back(end);
  }
  return out;
}

std::string Describe(const View& v) {
  std::ostringstream s;
  s << "kind " << v.kind << " variant " << v.variant << " shown ";
  for (int e = 0; e < 20; ++e) {
    if (v.shown[static_cast<std::size_t>(e)]) {
      // A highlighted element gets an h: 6 and 7 in the highlighted look print as "6h 7h".
      s << e << (v.highlighted[static_cast<std::size_t>(e)] ? "h " : " ");
    }
  }
  s << "tiles " << v.tiles << " step " << v.continueStep;
  return s.str();
}

// The area inside a larger window picture, as a browser would show it.
kelvora::DibImagePtr InWindow(const View& v, int width, int height, int ox, int oy) {
  kelvora::DibImagePtr win = kelvora::MakePicture(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = win->TopRow(y);
    for (int x = 0; x < width; ++x) {
      // A dark strip of 30 rows above a light grey page surrounds the area, so the search has to
      // pass over flat surfaces that are not part of it.
      const std::uint8_t grey = y < 30 ? 60 : 214;
      row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = grey;
    }
  }
  marivo::RenderView(v, *win, ox, oy);
  return win;
}

TEST(TableScreens, AnchorIsFoundInAWindowAtItsPointForEveryView) {
  int i = 0;
  for (const View& v : AllViews()) {
    // Offsets and sizes vary so that the anchor lands in different quadrants and bands.
    const int width = 800 + (i * 137) % 1100, height = 640 + (i * 71) % 420;
    const int ox = (i * 53) % (width - marivo::kAreaWidth + 1);
    // The area always fits below the strip: oy runs from 30 to at most height - kAreaHeight, and
    // ox to at most width - kAreaWidth. The first view lies at 0,30 in a window of 800 x 640, and
    // the second window is 937 x 711. A taller area would need taller windows, because the divisor
    // must stay above zero.
    const int oy = 30 + (i * 29) % (height - marivo::kAreaHeight - 29);
    ++i;
    kelvora::DibImagePtr win = InWindow(v, width, height, ox, oy);
    const tablelook::AreaFound found = tablelook::FindArea(*win);
    const marivo::AreaPoint a = marivo::AnchorPoint(v.kind);
    EXPECT_EQ(found.kind, v.kind) << Describe(v);
    // The origin is the anchor in window coordinates, not the corner of the area.
    EXPECT_EQ(found.origin, (Pt{a.x + ox, a.y + oy})) << Describe(v);
  }
}

TEST(TableScreens, AnchorPicturesMatchNowhereButAtTheAnchor) {
  // Each picture is paired with the kind of screen it may appear on. Some kinds have several, and
  // each of them is searched for on all views.
  const std::pair<int, int> anchors[] = {{157, 1}, {171, 3}, {173, 4}, {174, 4},
                                         {176, 4}, {996, 2}, {997, 2}, {998, 2}};
  for (const View& v : AllViews()) {
    kelvora::DibImagePtr area = marivo::RenderArea(v);
    const marivo::AreaPoint a = marivo::AnchorPoint(v.kind);
    for (const auto& [id, kind] : anchors) {
      const int tol = id >= 996 ? 35 : 25;
      for (const Pt& m : tablelook::FindAll(*area, *tablelook::Template(id), tol)) {
        // A picture that matches nowhere passes here, since this test only forbids wrong places.
        // That the anchor is found at all is the business of the window test.
        EXPECT_TRUE(kind == v.kind && m == (Pt{a.x, a.y}))
            << "template " << id << " at " << m.x << "," << m.y << " on " << Describe(v);
      }
    }
  }
}

TEST(TableScreens, DetectorsReadExactlyTheShownElementsAndMoveOntoTheClickRectangles) {
  for (const View& v : AllViews()) {
    kelvora::DibImagePtr area = marivo::RenderArea(v);
    const marivo::AreaPoint a = marivo::AnchorPoint(v.kind);
    const tablelook::ScreenRead read = tablelook::ReadScreen(*area, v.kind, {a.x, a.y});
    EXPECT_EQ(read.signature, tablelook::ExpectedSignature(v)) << Describe(v);
    for (const auto& [element, rect] : read.moved) {
      // The rectangle moved from the match must equal the click rectangle to the pixel, or a click
      // aimed at it could land beside the element.
      const marivo::AreaRect want = marivo::ElementRect(v, element);
      EXPECT_TRUE(rect.left == want.left && rect.top == want.top && rect.right == want.right &&
                  rect.bottom == want.bottom)
          << "element " << element << " moved to " << rect.left << "," << rect.top << " on "
          << Describe(v);
    }
    if (v.kind == marivo::kKindTable && v.shown[17]) {
      std::vector<Pt> want;
      for (const marivo::AreaPoint& p : marivo::TilePoints(v)) want.push_back({p.x, p.y});
      // Vectors are compared, so the spots must come in the same order as the tile points, not
      // just as the same set.
      EXPECT_EQ(read.pickSpots, want) << Describe(v);
    }
    if (v.kind == marivo::kKindLobby) {
      // The badge lies on the right for variants 0 and 2, and not for 1 and 3.
      EXPECT_EQ(read.badgeRight, v.variant % 2 == 0) << Describe(v);
    }
  }
}

TEST(TableScreens, HighlightedLooksMatchTheSecondTemplate) {
  struct Case {
    View view;
    int id;
    int l, t, r, b;  // the element's rectangle, from the anchor
    int tol;
  };
  View title;
  title.kind = marivo::kKindTitle;
  title.shown[0] = title.highlighted[0] = true;
  View lobby;
  lobby.kind = marivo::kKindLobby;
  lobby.shown[4] = lobby.highlighted[4] = true;
  View over;
  over.kind = marivo::kKindGameOver;
  over.shown[5] = over.highlighted[5] = true;
  // The other elements in a view are there to give the tested one its usual surroundings; they are
  // highlighted too.
  const std::vector<Case> cases = {
      {title, 175, 1, -13, 76, 14, 25},
      {lobby, 174, -24, -21, 96, 24, 25},
      {over, 997, -82, -66, 216, 86, 35},
      {Table({6, 7}, true), 178, 144, 249, 205, 283, 25},
      {Table({6, 7}, true), 180, 301, 250, 368, 283, 25},
      {Table({6, 7, 8}, true), 182, 213, 252, 295, 285, 25},
      {Table({3}, true), 184, 212, 256, 295, 286, 25},
      {Table({6, 7, 9}, true), 186, 215, 220, 292, 247, 25},
      {Table({2}, true), 188, 232, 48, 286, 286, 25},
      {Table({10, 16}, true), 190, 300, 255, 375, 284, 25},
      {Table({13}, true), 199, 50, 198, 147, 226, 25},
  };
  for (const Case& c : cases) {
    kelvora::DibImagePtr area = marivo::RenderArea(c.view);
    const marivo::AreaPoint a = marivo::AnchorPoint(c.view.kind);
    Pt m;
    EXPECT_TRUE(tablelook::FindIn(*area, *tablelook::Template(c.id), a.x + c.l, a.y + c.t,
                                  a.x + c.r, a.y + c.b, c.tol, m))
        << "template " << c.id;
  }
}

TEST(TableScreens, CardRanksReadInBothColoursFromEveryPlace) {
  for (int suit = 0; suit < 4; ++suit) {
    for (int first = 2; first <= 14; ++first) {
      View v = Table({6, 7});
      for (int k = 0; k < 7; ++k) {
        // Ranks wrap from 14 to 2: with first = 14 the row reads 14, 2, 3, 4, 5, 6, 7. Over the 4
        // x 13 views each place, the extra one included, holds every rank in every suit once.
        v.row[static_cast<std::size_t>(k)] = {2 + (first - 2 + k) % 13, (suit + k) % 4};
      }
      v.extra = {first, suit};
      kelvora::DibImagePtr area = marivo::RenderArea(v);
      const marivo::AreaPoint o = marivo::AnchorPoint(marivo::kKindTable);
      for (int k = 0; k <= 7; ++k) {
        // k = 7 stands for the extra card, which has its own place away from the row.
        const marivo::CardFace card = k < 7 ? v.row[static_cast<std::size_t>(k)] : v.extra;
        const int l = k < 7 ? o.x + 170 + 21 * k : o.x + 429;
        const int t = k < 7 ? o.y + 95 : o.y - 72;
        // Red first; black only when red finds nothing, as the reader does.
        std::vector<tablelook::CutGlyph> glyphs =
            tablelook::CutGlyphs(*area, l, t, l + 20, t + 27, 202, 13, 2, 10);
        // The red pass must find nothing on a black card. Any stray red glyph would keep the black
        // pass from running, and the rank would be lost.
        EXPECT_EQ(glyphs.empty(), !card.Red()) << "rank " << card.rank << " suit " << card.suit;
        if (glyphs.empty()) glyphs = tablelook::CutGlyphs(*area, l, t, l + 20, t + 27, 0, 0, 0, 10);
        const auto want = marivo::RankGlyphs(card.rank, card.suit);
        const std::size_t n = want[1] != nullptr ? 2 : 1;
        // The count has to be settled first, because the loop below indexes the cuts by the font's
        // number of glyphs.
        ASSERT_EQ(glyphs.size(), n) << "rank " << card.rank << " suit " << card.suit;
        for (std::size_t i = 0; i < n; ++i) {
          ASSERT_EQ(glyphs[i].rows, want[i]->rows);
          for (int r = 0; r < want[i]->rows; ++r) {
            EXPECT_EQ(glyphs[i].bits[static_cast<std::size_t>(r)],
                      "." + std::string(want[i]->pixels[static_cast<std::size_t>(r)]) + ".")
                << "rank " << card.rank << " suit " << card.suit << " row " << r;
          }
        }
      }
    }
  }
}

TEST(TableScreens, NoRankIsReadWhereNoCardLies) {
  View v = Table({6, 7});
  Deal(v, 3, 1, false);
  kelvora::DibImagePtr area = marivo::RenderArea(v);
  const marivo::AreaPoint o = marivo::AnchorPoint(marivo::kKindTable);
  // Cards lie in places 0 to 2, so the other four must be empty in both colours; a stray glyph
  // there would be taken for a card.
  for (int k = 3; k < 7; ++k) {
    const int l = o.x + 170 + 21 * k, t = o.y + 95;
    EXPECT_TRUE(tablelook::CutGlyphs(*area, l, t, l + 20, t + 27, 202, 13, 2, 10).empty());
    EXPECT_TRUE(tablelook::CutGlyphs(*area, l, t, l + 20, t + 27, 0, 0, 0, 10).empty());
  }
  EXPECT_TRUE(
      tablelook::CutGlyphs(*area, o.x + 429, o.y - 72, o.x + 449, o.y - 45, 0, 0, 0, 10).empty());
}

}  // namespace

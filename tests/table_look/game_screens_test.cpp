// Screens of the real game, advanced by seed: what Kelvora reads from the rendered pixels is
// what the game says it shows.
#include <gtest/gtest.h>

#include "LookHelpers.h"
#include "table/Font.h"
#include "table/Game.h"
#include "table/Oracle.h"
#include "table/Render.h"

namespace {

// Each seed builds a game, advances it and draws its view into an area, which is then read back
// from pixels alone. The reading is compared with the view and with the game: first the signature,
// then on a table the hand, the moved click rectangles and the number of pick spots. The hand
// reader visits the seven row places from left to right and the extra place last, so the order of
// the cards is compared as well as their ranks.
std::vector<marivo::HandCard> ReadHand(const kelvora::DibImage& area) {
  const marivo::AreaPoint o = marivo::AnchorPoint(marivo::kKindTable);
  // Gives 0 for an empty place and -1 for glyphs that fit no rank. A -1 still enters the hand, so
  // an unreadable card fails the comparison instead of vanishing from it.
  auto read = [&](int l, int t) {
    std::vector<tablelook::CutGlyph> g =
        tablelook::CutGlyphs(area, l, t, l + 20, t + 27, 202, 13, 2, 10);
    if (g.empty()) g = tablelook::CutGlyphs(area, l, t, l + 20, t + 27, 0, 0, 0, 10);
    if (g.empty()) return 0;
    // Ranks are told apart by the glyph's size and shape through the font itself.
    for (int rank = 2; rank <= 14; ++rank) {
      for (int suit = 0; suit < 4; ++suit) {
        const auto want = marivo::RankGlyphs(rank, suit);
        const std::size_t n = want[1] != nullptr ? 2 : 1;
        if (g.size() != n) continue;
        bool same = true;
        for (std::size_t i = 0; i < n && same; ++i) {
          if (g[i].rows != want[i]->rows) {
            same = false;
            break;
          }
          for (int r = 0; r < want[i]->rows && same; ++r) {
            // A cut glyph keeps one paper column on each side, so the font row is padded with a
            // dot at both ends before comparing.
            same = g[i].bits[static_cast<std::size_t>(r)] ==
                   "." + std::string(want[i]->pixels[static_cast<std::size_t>(r)]) + ".";
          }
        }
        if (same) return rank;
      }
    }
    return -1;
  };
  std::vector<marivo::HandCard> hand;
  for (int k = 0; k < 7; ++k) {
    // Places lie 21 pixels apart: the fourth card (k = 3) is read from x offset 170 + 63 = 233.
    const int rank = read(o.x + 170 + 21 * k, o.y + 95);
    if (rank != 0) hand.push_back({rank, false});
  }
  if (!hand.empty()) {
    const int rank = read(o.x + 429, o.y - 72);
    if (rank != 0) hand.push_back({rank, true});
  }
  return hand;
}

TEST(TableGameScreens, WhatIsReadIsWhatTheGameShows) {
  for (std::uint32_t seed = 0; seed < 160; ++seed) {
    marivo::Game game(seed);
    marivo::AdvanceBySeed(game, seed);
    const marivo::View& v = game.GetView();
    kelvora::DibImagePtr area = marivo::RenderArea(v);
    const marivo::AreaPoint a = marivo::AnchorPoint(v.kind);
    const tablelook::ScreenRead read = tablelook::ReadScreen(*area, v.kind, {a.x, a.y});
    EXPECT_EQ(read.signature, marivo::SignatureOf(v)) << "seed " << seed;
    EXPECT_EQ(read.signature, game.Signature()) << "seed " << seed;
    if (v.kind == marivo::kKindTable) {
      EXPECT_EQ(ReadHand(*area), marivo::HandOf(v)) << "seed " << seed;
    }
    for (const auto& [element, rect] : read.moved) {
      const marivo::AreaRect want = marivo::ElementRect(v, element);
      EXPECT_TRUE(rect.left == want.left && rect.top == want.top && rect.right == want.right &&
                  rect.bottom == want.bottom)
          << "seed " << seed << " element " << element;
    }
    if (v.kind == marivo::kKindTable && v.shown[17]) {
      EXPECT_EQ(read.pickSpots.size(), static_cast<std::size_t>(v.tiles)) << "seed " << seed;
    }
  }
}

}  // namespace

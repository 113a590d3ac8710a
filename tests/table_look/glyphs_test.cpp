// The glyph sets as Kelvora cuts them from the table's screens: the card ranks must give
// exactly the 21 glyphs of set 2010 and the numbers exactly the 47 of set 2001, by character
// and size (rows x columns, the paper columns included), all different in shape.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "LookHelpers.h"
#include "table/Font.h"
#include "table/Render.h"

namespace {

using marivo::View;

// Glyphs are cut from rendered cards and numbers and filed by character and bitmap, so a shape met
// many times counts once while two shapes of one character stay apart. The two collecting tests
// then turn the map into a list of character and size entries and compare it with a written list,
// regardless of order. A missing glyph, an additional one or a changed size all break that
// equality. The last test leaves the screens aside and compares the font's own patterns with each
// other.
struct Collected {
  // (char, bitmap) -> cut glyph.
  std::map<std::pair<char, std::vector<std::string>>, tablelook::CutGlyph> glyphs;

  // Pairs the i-th character with the i-th cut, so the cuts must come in reading order. On a count
  // mismatch the assertion leaves this function before anything is stored, but the calling test
  // goes on.
  void Add(const std::string& chars, const std::vector<tablelook::CutGlyph>& cut) {
    ASSERT_EQ(chars.size(), cut.size()) << chars;
    for (std::size_t i = 0; i < cut.size(); ++i) glyphs[{chars[i], cut[i].bits}] = cut[i];
  }

  // A multiset is needed because different shapes can share character and size: J 19x14 stands
  // twice in the rank list, and 1 13x7 three times in the number list.
  std::multiset<std::string> Sizes() const {
    std::multiset<std::string> out;
    for (const auto& [key, g] : glyphs) {
      std::ostringstream s;
      s << key.first << ' ' << g.rows << 'x' << g.cols;
      out.insert(s.str());
    }
    return out;
  }
};

std::multiset<std::string> Split(const std::string& list) {
  std::multiset<std::string> out;
  std::istringstream in(list);
  std::string ch, size;
  while (in >> ch >> size) out.insert(ch + " " + size);
  return out;
}

std::string RankChars(int rank) {
  switch (rank) {
    case 10:
      // A ten is cut as two glyphs, and both are filed under T. They stay separate entries by
      // their bitmaps, 19x7 and 19x14.
      return "TT";
    case 11:
      return "J";
    case 12:
      return "Q";
    case 13:
      return "K";
    case 14:
      return "A";
    default:
      return std::string(1, static_cast<char>('0' + rank));
  }
}

TEST(TableGlyphs, CardRanksGiveExactlyTheRankSet) {
  Collected c;
  const marivo::AreaPoint o = marivo::AnchorPoint(marivo::kKindTable);
  for (int rank = 2; rank <= 14; ++rank) {
    for (int suit = 0; suit < 4; ++suit) {
      View v;
      v.kind = marivo::kKindTable;
      v.shown[6] = v.shown[7] = true;
      v.row[0] = {rank, suit};
      kelvora::DibImagePtr area = marivo::RenderArea(v);
      const int l = o.x + 170, t = o.y + 95;
      // The cut looks for one ink colour, so it has to follow the suit: with the wrong colour the
      // number of glyphs would not fit the characters.
      const bool red = v.row[0].Red();
      c.Add(RankChars(rank), tablelook::CutGlyphs(*area, l, t, l + 20, t + 27, red ? 202 : 0,
                                                  red ? 13 : 0, red ? 2 : 0, 10));
    }
  }
  EXPECT_EQ(c.Sizes(), Split("A 19x17 K 19x14 8 19x19 J 19x14 7 19x18 3 20x16 Q 22x19 2 19x17 "
                             "5 20x16 3 20x16 9 19x18 T 19x7 T 19x14 K 19x13 Q 22x19 4 19x18 "
                             "J 19x13 J 19x14 2 19x17 4 19x18 6 19x18"));
}

TEST(TableGlyphs, NumbersGiveExactlyTheNumberSet) {
  Collected c;
  // Every digit in every place from units to hundred millions.
  std::vector<int> values;
  const std::string digits = "123456789";
  for (std::size_t s = 0; s < digits.size(); ++s) {
    // Rotates the digits: s = 0 gives 123456789, s = 1 gives 234567891 and s = 8 gives 912345678,
    // so over nine values each digit from 1 to 9 stands once in each of the nine places.
    values.push_back(std::stoi(digits.substr(s) + digits.substr(0, s)));
  }
  values.push_back(0);
  // Brings zeros into nine places at once and still fits an int.
  values.push_back(1000000000);
  for (int value : values) {
    const std::string text = std::to_string(value);
    View end;
    end.kind = marivo::kKindTable;
    end.shown[1] = end.shown[18] = true;
    end.tokens = value;
    // Tokens and score get the same value, so one text labels the cuts from both number fields,
    // although their ink and size differ.
    end.score = value;
    kelvora::DibImagePtr table = marivo::RenderArea(end);
    const marivo::AreaPoint t = marivo::AnchorPoint(marivo::kKindTable);
    c.Add(text, tablelook::CutGlyphs(*table, t.x - 181, t.y - 147, t.x - 108, t.y - 124, 255, 255,
                                     255, 25));
    c.Add(text,
          tablelook::CutGlyphs(*table, t.x + 99, t.y + 190, t.x + 237, t.y + 217, 36, 35, 35, 25));
    View over;
    over.kind = marivo::kKindGameOver;
    over.shown[5] = true;
    over.tokens = value;
    over.score = value;
    kelvora::DibImagePtr end2 = marivo::RenderArea(over);
    const marivo::AreaPoint g = marivo::AnchorPoint(marivo::kKindGameOver);
    // The two number fields lie at the same offsets as on the table, but from this screen's own
    // anchor.
    c.Add(text, tablelook::CutGlyphs(*end2, g.x - 181, g.y - 147, g.x - 108, g.y - 124, 255, 255,
                                     255, 25));
    c.Add(text,
          tablelook::CutGlyphs(*end2, g.x + 99, g.y + 190, g.x + 237, g.y + 217, 36, 35, 35, 25));
  }
  EXPECT_EQ(c.Sizes(),
            Split("7 13x9 1 12x6 0 13x8 5 13x9 3 13x8 8 13x8 6 13x8 2 13x9 4 13x10 9 13x8 "
                  "5 13x9 1 13x7 1 13x7 2 13x10 6 13x10 3 13x10 5 13x10 7 13x10 1 13x7 9 13x10 "
                  "8 13x10 0 13x10 4 13x10 7 9x7 5 9x7 9 9x7 1 9x6 6 9x7 3 9x7 8 9x7 0 9x7 "
                  "4 9x8 6 9x7 4 9x7 2 9x7 7 10x8 0 10x8 1 10x6 1 10x6 2 10x8 9 10x8 8 10x8 "
                  "9 10x8 4 10x8 3 10x8 6 10x8 5 10x8"));
}

TEST(TableGlyphs, NoTwoGlyphsShareAShape) {
  std::set<std::vector<std::string>> shapes;
  for (const marivo::GlyphPattern& g : marivo::AllGlyphs()) {
    std::vector<std::string> rows;
    for (int r = 0; r < g.rows; ++r) rows.emplace_back(g.pixels[static_cast<std::size_t>(r)]);
    // Only the pixels form the key, so two different characters with equal rows would fail here
    // too.
    EXPECT_TRUE(shapes.insert(rows).second) << g.ch << " " << g.tag;
  }
  EXPECT_EQ(shapes.size(), 21u + 47u);
}

}  // namespace

// TextRecog: run codes and their overlap score, glyph cutting, the readers' text rules, and the
// learning mode.
#include <fstream>
#include <sstream>

#include "ReadingFixture.h"
#include "image/DibImageBMP.h"

namespace kelvora::reading_test {
namespace {

constexpr std::uint32_t kWhite = Rgb(255, 255, 255);
constexpr std::uint32_t kBlack = Rgb(0, 0, 0);
constexpr std::uint32_t kRed = Rgb(202, 13, 2);

// A table of one set holding the given glyphs (each art with its character).
std::vector<std::int32_t> MakeTable(
    std::int32_t setId, std::int32_t threshold,
    const std::vector<std::pair<std::vector<std::string>, char>>& glyphs) {
  std::vector<std::int32_t> t{setId, threshold, 0};
  for (const auto& [art, c] : glyphs) {
    auto code = GlyphCode(*GlyphPicture(art, kBlack, kWhite), kWhite);
    code.back() = GlyphClosing(c);
    t.insert(t.end(), code.begin(), code.end());
  }
  t.push_back(kGlyphSetEnd);
  return t;
}

// A glyph of `ink` ink pixels laid row by row in a 10-wide box with paper columns around.
std::vector<std::string> InkBox(int ink, int rows) {
  std::vector<std::string> art(static_cast<std::size_t>(rows), std::string(12, '.'));
  for (int i = 0; i < ink; ++i)
    art[static_cast<std::size_t>(i / 10)][static_cast<std::size_t>(1 + i % 10)] = '#';
  return art;
}

TEST(GlyphCodeTest, RunsPerRowWithPaperAtBothEnds) {
  const auto p = GlyphPicture({".#..", "...."}, kBlack, kWhite);
  EXPECT_EQ(GlyphCode(*p, kWhite), (std::vector<std::int32_t>{1, 1, 2, 0, 4, 0, -1}));
  EXPECT_EQ(GlyphCharacter(-9999), '0');
  EXPECT_EQ(GlyphCharacter(-7), '7');
  EXPECT_EQ(GlyphCharacter(-84), 'T');
  for (char c : std::string("0123456789AJKQT")) EXPECT_EQ(GlyphCharacter(GlyphClosing(c)), c);
}

TEST(GlyphScoreTest, OverlapScores) {
  const auto full = GlyphCode(*GlyphPicture(InkBox(40, 4), kBlack, kWhite), kWhite);
  const auto less = GlyphCode(*GlyphPicture(InkBox(39, 4), kBlack, kWhite), kWhite);
  EXPECT_EQ(GlyphScore(full.data(), full.data()), 100);
  // One of 40 ink pixels missing, no extra ink.
  EXPECT_EQ(GlyphScore(less.data(), full.data()), 97);
  EXPECT_EQ(GlyphScore(full.data(), less.data()), 97);
  // Rows beyond the shorter glyph count only in the ink sums.
  const auto top = GlyphCode(*GlyphPicture(InkBox(20, 2), kBlack, kWhite), kWhite);
  EXPECT_EQ(GlyphScore(top.data(), full.data()), 50);
  // Shifted ink overlaps only where it meets.
  const auto a = GlyphCode(*GlyphPicture({".##..."}, kBlack, kWhite), kWhite);
  const auto b = GlyphCode(*GlyphPicture({"..###."}, kBlack, kWhite), kWhite);
  EXPECT_EQ(GlyphScore(a.data(), b.data()), 33);
  const auto empty = GlyphCode(*GlyphPicture({"...."}, kBlack, kWhite), kWhite);
  EXPECT_EQ(GlyphScore(empty.data(), empty.data()), 0);
}

TEST(RecogniseGlyphTest, ThresholdBoundaryAndTies) {
  TextRecog tr;
  const auto table = MakeTable(2001, 75, {{InkBox(100, 10), '8'}});
  tr.UseGlyphTable(table);
  tr.Init(kNoWindow, 2001);
  EXPECT_EQ(tr.RecogniseGlyph(*GlyphPicture(InkBox(75, 10), kBlack, kWhite), kWhite, false), '8');
  EXPECT_EQ(tr.RecogniseGlyph(*GlyphPicture(InkBox(74, 10), kBlack, kWhite), kWhite, false), '.');
  // Learning raises the threshold to 100.
  EXPECT_EQ(tr.RecogniseGlyph(*GlyphPicture(InkBox(99, 10), kBlack, kWhite), kWhite, true), '.');
  EXPECT_EQ(tr.RecogniseGlyph(*GlyphPicture(InkBox(100, 10), kBlack, kWhite), kWhite, true), '8');
  // An unknown set reads nothing.
  tr.Init(kNoWindow, 2010);
  EXPECT_EQ(tr.RecogniseGlyph(*GlyphPicture(InkBox(100, 10), kBlack, kWhite), kWhite, false), '.');

  // Equal best scores: the earlier glyph wins; a better later one still wins.
  const auto ties = MakeTable(2010, 60, {{InkBox(80, 10), 'K'}, {InkBox(80, 10), 'Q'}});
  tr.UseGlyphTable(ties);
  tr.Init(kNoWindow, 2010);
  EXPECT_EQ(tr.RecogniseGlyph(*GlyphPicture(InkBox(80, 10), kBlack, kWhite), kWhite, false), 'K');
  const auto better = MakeTable(2010, 60, {{InkBox(70, 10), 'K'}, {InkBox(80, 10), 'Q'}});
  tr.UseGlyphTable(better);
  EXPECT_EQ(tr.RecogniseGlyph(*GlyphPicture(InkBox(80, 10), kBlack, kWhite), kWhite, false), 'Q');
}

TEST(ParseNumberTest, DigitsOnlyAndLeadingMinus) {
  const std::pair<const char*, std::int32_t> cases[] = {
      {"1.5", 15}, {"-12", -12}, {"", 0},     {"...", 0},        {"0123", 123},
      {"-0", 0},   {"7", 7},     {"1-2", 12}, {"4294967297", 1},  // 32-bit wrap
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(TextRecog::ParseNumber(text), value) << text;
}

// Text laid into the window capture: read through the same path as the game's readers.
class ReadTextTest : public SimFixture {
 protected:
  void SetCapture(const std::vector<std::string>& art, std::uint32_t ink, std::uint32_t paper) {
    TheCaptureState().windowCapture = GlyphPicture(art, ink, paper);
  }
  std::string Read(const std::vector<std::int32_t>& table, std::uint32_t ink, std::uint32_t paper,
                   bool learning = false) {
    TextRecog tr;
    tr.UseGlyphTable(table);
    tr.Init(42, 2001);
    const DibImage& c = *TheCaptureState().windowCapture;
    return tr.ReadText(0, 0, c.Width() - 1, c.Height() - 1, ink, paper, learning, 25);
  }
};

const std::vector<std::string> kOne = {".#.", ".#.", ".#."};
const std::vector<std::string> kTwo = {".##.", "..#.", ".##."};

TEST_F(ReadTextTest, CutsGlyphsAtPaperColumns) {
  const auto table = MakeTable(2001, 75, {{kOne, '1'}, {kTwo, '2'}});
  // Glyphs of rows 0..2; the capture's last row stays paper.
  SetCapture({"..#..##...#..", "..#...#...#..", "..#..##...#..", "............."}, kBlack, kWhite);
  EXPECT_EQ(Read(table, kBlack, kWhite), "121");
  // Ink touching the left edge is skipped, ink touching the right edge is not read.
  SetCapture({"#..##..#", "#...#..#", "#..##..#", "........"}, kBlack, kWhite);
  EXPECT_EQ(Read(table, kBlack, kWhite), "2");
  // Two characters without a paper column between them form one unknown glyph.
  SetCapture({".####.", ".#..#.", ".####.", "......"}, kBlack, kWhite);
  EXPECT_EQ(Read(table, kBlack, kWhite), ".");
  SetCapture({".#..##.", ".#...#.", ".#..##.", "......."}, kBlack, kWhite);
  EXPECT_EQ(Read(table, kBlack, kWhite), "12");
  // Glyphs are cut to their ink rows, wherever they lie vertically.
  SetCapture({".......", "..#....", "..#..#.", "..#..#.", ".....#.", "......."}, kBlack, kWhite);
  EXPECT_EQ(Read(table, kBlack, kWhite), "11");
  // Ink near the ink colour within the tolerance counts; other colours are paper.
  SetCapture({"..#..", "..#..", "..#..", "....."}, Rgb(20, 20, 20), Rgb(200, 200, 200));
  EXPECT_EQ(Read(table, kBlack, kWhite), "1");
  SetCapture({"..#..", "..#..", "..#..", "....."}, Rgb(30, 30, 30), kWhite);
  EXPECT_EQ(Read(table, kBlack, kWhite), "");
  // Nothing at all.
  SetCapture({"....", "...."}, kBlack, kWhite);
  EXPECT_EQ(Read(table, kBlack, kWhite), "");
}

TEST_F(ReadTextTest, InkOnlyInTheLastRowIsPassedOver) {
  const auto table = MakeTable(2001, 75, {{kOne, '1'}});
  SetCapture({".........", "..#......", "..#...#..", "..#...#..", "......#.."}, kBlack, kWhite);
  // The second glyph's ink reaches the last row, which the extent search leaves out.
  EXPECT_EQ(Read(table, kBlack, kWhite), "1.");
  SetCapture({".........", "..#......", "..#......", "..#......", "......#.."}, kBlack, kWhite);
  EXPECT_EQ(Read(table, kBlack, kWhite), "1");
}

TEST_F(ReadTextTest, RandomPicturesAndRectanglesNeverBreakTheReader) {
  // Noise of three colours, read with the built-in table through rectangles that also reach
  // outside the capture.
  DibImagePtr noise = MakePicture(120, 60);
  std::uint32_t r = 7;
  auto next = [&r] { return (r = r * 1103515245u + 12345u) >> 16; };
  const std::uint32_t colours[] = {kWhite, kBlack, kRed};
  for (std::int32_t y = 0; y < 60; ++y)
    for (std::int32_t x = 0; x < 120; ++x) noise->WritePixel(x, y, colours[next() % 3]);
  TheCaptureState().windowCapture = std::move(noise);
  TextRecog tr;
  for (int i = 0; i < 300; ++i) {
    tr.Init(42, i % 2 ? kGlyphSetRanks : kGlyphSetNumbers);
    const std::int32_t x1 = static_cast<std::int32_t>(next() % 160) - 20;
    const std::int32_t y1 = static_cast<std::int32_t>(next() % 80) - 10;
    const std::int32_t x2 = x1 + static_cast<std::int32_t>(next() % 60);
    const std::int32_t y2 = y1 + static_cast<std::int32_t>(next() % 40);
    const std::string text = tr.ReadText(x1, y1, x2, y2, colours[i % 3], kWhite, false, 10);
    EXPECT_EQ(text.find_first_not_of("0123456789AJKQT."), std::string::npos) << text;
  }
}

std::vector<std::string> ReadLines(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(ReadTextTest, LearningSavesEachDistinctGlyphOnce) {
  // An old log of an earlier run goes at the first message.
  { std::ofstream(dir_ / "DebugLog.txt") << "old run\n"; }
  const auto table = MakeTable(2001, 75, {{kOne, '1'}});
  SetCapture({"..#..##...##..#..", "..#...#...#...#..", "..#..##...##..#..", "................."},
             kBlack, kWhite);
  EXPECT_EQ(Read(table, kBlack, kWhite, true), "1..1");
  EXPECT_EQ(Read(table, kBlack, kWhite, true), "1..1");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "unknown" / "new_lett_1.bmp"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "unknown" / "new_lett_2.bmp"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "unknown" / "new_lett_3.bmp"));
  EXPECT_EQ(TheLearningState().fileCounter, 2);
  const auto lines = ReadLines(dir_ / "DebugLog.txt");
  ASSERT_EQ(lines.size(), 2u);
  std::uint32_t sum = 0;
  auto glyph = GlyphPicture(kTwo, kBlack, kWhite);
  ASSERT_TRUE(BitmapChecksum(glyph.get(), sum));
  std::ostringstream want;
  want << "case 0x" << std::hex << sum << ": return 'new lett 1' ; ,1,2,1,0,2,1,1,0,1,2,1,0,-1";
  EXPECT_EQ(lines[0], want.str());
  // The saved file is the glyph itself.
  auto saved = ReadBmpFile((dir_ / "unknown" / "new_lett_1.bmp").string());
  ASSERT_TRUE(saved);
  EXPECT_EQ(GlyphCode(*saved, kWhite), GlyphCode(*glyph, kWhite));
  // Without learning nothing is written.
  EXPECT_EQ(Read(MakeTable(2001, 75, {}), kBlack, kWhite, false), "....");
  EXPECT_EQ(TheLearningState().fileCounter, 2);
}

TEST_F(ReadTextTest, LearnGlyphCodeText) {
  // Two rows with the runs 1, 2, 1 and 4.
  auto glyph = GlyphPicture({".##.", "...."}, kBlack, kWhite);
  TextRecog::LearnGlyph(*glyph, kWhite, TextRecog::LearnPrefix());
  const auto lines = ReadLines(dir_ / "DebugLog.txt");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("' ; ,1,2,1,0,4,0,-1"), std::string::npos) << lines[0];
}

// The card-rank reader: letters to numbers, red ink first, then black.
TEST_F(ReadTextTest, CardRankReader) {
  const std::vector<std::string> k = {".#.#.", ".##..", ".#.#."};
  const std::vector<std::string> t = {".###.", "..#..", "..#.."};
  const auto table = MakeTable(2010, 60, {{k, 'K'}, {t, 'T'}, {kOne, '7'}});
  GameScreen gs;
  gs.Recogniser().UseGlyphTable(table);
  struct Case {
    std::vector<std::string> art;
    std::uint32_t ink;
    std::int32_t rank;
  };
  const Case cases[] = {
      {{"..#.#..", "..##...", "..#.#..", "......."}, kRed, 13},
      {{"..###..", "...#...", "...#...", "......."}, kBlack, 10},
      {{"..#....", "..#....", "..#....", "......."}, kRed, 7},
      {{"..#####..", "..#...#..", "..#####..", "........."}, kBlack, 0},  // a single '.'
      {{".......", ".......", ".......", "......."}, kBlack, 0},
      // Two known glyphs give their two-digit value.
      {{"..#..#..", "..#..#..", "..#..#..", "........"}, kBlack, 77},
  };
  for (const Case& c : cases) {
    TheCaptureState().windowCapture = GlyphPicture(c.art, c.ink, kWhite);
    const DibImage& cap = *TheCaptureState().windowCapture;
    EXPECT_EQ(gs.ReadCardRank(0, 0, cap.Width() - 1, cap.Height() - 1), c.rank);
  }
  // A red glyph is read in the first pass even when black ink is there too.
  auto both = GlyphPicture({"..#..###..", "..#...#...", "..#...#...", ".........."}, kRed, kWhite);
  Paste(*both, *GlyphPicture({"###", ".#.", ".#."}, kBlack, kWhite), 5, 0);
  TheCaptureState().windowCapture = std::move(both);
  EXPECT_EQ(gs.ReadCardRank(0, 0, 9, 3), 7);
}

}  // namespace
}  // namespace kelvora::reading_test

/*
 * Renders many screens of the reference table onto a simulated desktop, reads them with an empty
 * glyph table, and turns what the readers learn into a new table. Two records meet by bitmap
 * checksum: the debug log gives each learned glyph's run code, and the truths noted from the
 * rendered views give its character. Harvester collects both while HarvestGlyphTable feeds it
 * screens, and its Finish joins them and fills the slots listed below. GlyphTableSource then
 * prints the flat table as C++ source. Problems are gathered along the way, and a single one makes
 * the result not ok.
 */
#include "tools/glyphs/GlyphHarvest.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/sim/SimDesktop.h"
#include "screen/Capture.h"
#include "screen/GameScreen.h"
#include "screen/TextRecog.h"
#include "table/Font.h"
#include "table/Game.h"
#include "table/Render.h"

namespace kelvora::glyphs {

namespace {

constexpr std::int32_t kWindowWidth = 800, kWindowHeight = 640;
constexpr std::int32_t kAreaX = 20, kAreaY = 40;
constexpr std::uint32_t kPage = Rgb(228, 230, 235);
constexpr std::uint32_t kWhite = Rgb(255, 255, 255);
constexpr std::uint32_t kBlack = Rgb(0, 0, 0);
constexpr std::uint32_t kRedInk = Rgb(202, 13, 2);

// The glyph sets as the glyph table lists them: character, rows, columns.
struct Slot {
  char ch;
  std::int32_t rows, columns;
};
// One entry takes one learned glyph. An entry that stands twice, such as '3' 20x16, needs two
// glyphs with different run codes, and they fill the entries in the order they were learned.
const std::vector<Slot> kRankSlots = {
    {'A', 19, 17}, {'K', 19, 14}, {'8', 19, 19}, {'J', 19, 14}, {'7', 19, 18}, {'3', 20, 16},
    {'Q', 22, 19}, {'2', 19, 17}, {'5', 20, 16}, {'3', 20, 16}, {'9', 19, 18}, {'T', 19, 7},
    {'T', 19, 14}, {'K', 19, 13}, {'Q', 22, 19}, {'4', 19, 18}, {'J', 19, 13}, {'J', 19, 14},
    {'2', 19, 17}, {'4', 19, 18}, {'6', 19, 18},
};
// The same digit is listed at several sizes, since rows and columns must match exactly for a glyph
// to fill a slot.
const std::vector<Slot> kNumberSlots = {
    {'7', 13, 9}, {'1', 12, 6},  {'0', 13, 8},  {'5', 13, 9},  {'3', 13, 8},  {'8', 13, 8},
    {'6', 13, 8}, {'2', 13, 9},  {'4', 13, 10}, {'9', 13, 8},  {'5', 13, 9},  {'1', 13, 7},
    {'1', 13, 7}, {'2', 13, 10}, {'6', 13, 10}, {'3', 13, 10}, {'5', 13, 10}, {'7', 13, 10},
    {'1', 13, 7}, {'9', 13, 10}, {'8', 13, 10}, {'0', 13, 10}, {'4', 13, 10}, {'7', 9, 7},
    {'5', 9, 7},  {'9', 9, 7},   {'1', 9, 6},   {'6', 9, 7},   {'3', 9, 7},   {'8', 9, 7},
    {'0', 9, 7},  {'4', 9, 8},   {'6', 9, 7},   {'4', 9, 7},   {'2', 9, 7},   {'7', 10, 8},
    {'0', 10, 8}, {'1', 10, 6},  {'1', 10, 6},  {'2', 10, 8},  {'9', 10, 8},  {'8', 10, 8},
    {'9', 10, 8}, {'4', 10, 8},  {'3', 10, 8},  {'6', 10, 8},  {'5', 10, 8},
};
struct SetInfo {
  std::int32_t id, threshold;
  const std::vector<Slot>* slots;
};
// The order here is the order of the sets in the finished table; the threshold is copied into each
// set's header.
const SetInfo kSets[] = {{kGlyphSetRanks, 60, &kRankSlots}, {kGlyphSetNumbers, 75, &kNumberSlots}};

// The characters a card's rank is printed with, as the table's own rank font says (the ten is
// two glyphs that both read 'T'). The characters do not depend on the suit.
std::string RankText(int rank) {
  // The length of this text matters as much as its characters: Note expects exactly one cut glyph
  // for each, so the ten gives "TT" and must be cut into two.
  std::string text;
  for (const marivo::GlyphPattern* g : marivo::RankGlyphs(rank, 0))
    if (g) text += g->ch;
  return text;
}

// What one glyph picture is: its set and character, from the screen's truth.
struct Truth {
  // A ch of 0 marks a checksum that was met with different characters or sets and so can't name a
  // glyph.
  std::int32_t set;
  char ch;
};

// Owns the simulated desktop and the evidence gathered from it. Call Read for each screen and
// Finish after the last one. The screen, learning and capture states it touches lie outside the
// object, so two harvesters must not be alive together.
class Harvester {
 public:
  Harvester() : platform_(desk_.AsPlatform()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kelvora-glyphs-XXXXXX").string();
    // mkdtemp replaces the Xs in pattern itself, which is why pattern is not const. If it fails,
    // dir_ stays empty and the destructor removes nothing.
    if (::mkdtemp(pattern.data())) dir_ = pattern + "/";
    desk_.SetExecutableDir(dir_);
    // Anything left from earlier use of the readers would mix with what is learned here.
    ResetScreenState();
    ResetLearningState();
    SimWindow w;
    w.title = "Marivo";
    w.className = "marivo-table";
    w.rect = {0, 0, kWindowWidth, kWindowHeight};
    window_ = desk_.AddWindow(std::move(w));
    desk_.SetForeground(window_);
    // Unknown glyphs are learned while the grave key is held.
    desk_.SetKeyDown(Key::Grave, true);
  }
  ~Harvester() {
    // The members are still alive while this body runs, so the states are cleared before platform_
    // and desk_ go.
    ResetScreenState();
    ResetLearningState();
    TheCaptureState() = CaptureState{};
    std::error_code ec;
    // The error code form is used because an exception must not leave a destructor.
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  Harvester(const Harvester&) = delete;
  Harvester& operator=(const Harvester&) = delete;

  // Reads one screen in learning mode and notes what each glyph cut from it shows.
  void Read(const marivo::View& view) {
    // A fresh picture for each screen keeps remains of the previous one from being cut as glyphs.
    DibImagePtr picture = MakePicture(kWindowWidth, kWindowHeight);
    for (std::int32_t y = 0; y < kWindowHeight; ++y)
      for (std::int32_t x = 0; x < kWindowWidth; ++x) picture->WritePixel(x, y, kPage);
    marivo::RenderView(view, *picture, kAreaX, kAreaY);
    desk_.Find(window_)->picture = std::move(picture);

    // The game area is searched anew for each screen. The learning state is not reset here, as
    // learning runs across all the screens.
    ResetScreenState();
    GameScreen screen;
    // With no known glyphs, each shape counts as unknown and is learned. The table is a member, so
    // it outlives this screen.
    screen.Recogniser().UseGlyphTable(empty_);
    bool found = false;
    // One call may search only a part of the window, so several are allowed before the screen
    // counts as not found.
    for (int i = 0; i < 6 && !found; ++i) found = screen.FindGameArea();
    if (!found) {
      problems_.push_back("a screen of kind " + std::to_string(view.kind) + " was not found");
      return;
    }
    ++screens_;
    // The card readers learn while the grave key is held: every rank glyph goes to the log.
    const ScreenReading reading = screen.ReadScreenState();
    const std::string& signature = reading.signature;
    const Point o = screen.GameOrigin();
    if (view.kind == marivo::kKindTable) {
      // Empty places are checked too: rank 0 expects no glyph, so stray marks there are reported.
      for (std::int32_t k = 0; k < kHandSlots; ++k) {
        const std::int32_t dx = kHandSlotStep * k;
        NoteCard(screen, view.row[static_cast<std::size_t>(k)].rank,
                 {o.x + kHandSlot0.left + dx, o.y + kHandSlot0.top, o.x + kHandSlot0.right + dx,
                  o.y + kHandSlot0.bottom});
      }
      if (view.row[0].rank != 0 || !reading.hand.empty()) {
        NoteCard(screen, view.extra.rank,
                 {o.x + kExtraCardPlace.left, o.y + kExtraCardPlace.top,
                  o.x + kExtraCardPlace.right, o.y + kExtraCardPlace.bottom});
      }
    }
    // The number readers have no learning of their own; their fields are read here with it.
    if (IsGameOver(signature)) {
      NoteNumber(screen, kTokensField, view.tokens);
      NoteNumber(screen, kScoreField, view.score);
    }
  }

  // Works in three steps: parse the log and give each glyph its character, fill the slots in set
  // order, then report learned glyphs that found no slot. The problems from Read are carried over,
  // so they too make the result fail.
  HarvestResult Finish() {
    HarvestResult result;
    result.screensRead = screens_;
    result.problems = problems_;
    // The learning mode's log: "case 0x<sum>: return 'new lett <n>' ; ,<code>".
    std::ifstream log(dir_ + "DebugLog.txt");
    std::vector<HarvestedGlyph> learned;
    for (std::string line; std::getline(log, line);) {
      unsigned sum = 0;
      int n = 0;
      // The separator is four characters long, so semi + 4 below is the first code number. A line
      // ending in " ; ,2,3,0" gives 2, 3 and 0.
      const auto semi = line.find(" ; ,");
      if (std::sscanf(line.c_str(), "case 0x%x: return 'new lett %d'", &sum, &n) != 2 ||
          semi == std::string::npos) {
        result.problems.push_back("unexpected log line: " + line);
        continue;
      }
      HarvestedGlyph g;
      std::stringstream codes(line.substr(semi + 4));
      for (std::string v; std::getline(codes, v, ',');) g.code.push_back(std::stoi(v));
      // The checksum printed in the log must be the one Note computes, or no glyph finds its
      // character.
      const auto truth = truths_.find(sum);
      if (truth == truths_.end()) {
        result.problems.push_back("learned glyph " + std::to_string(n) +
                                  " shows no known character");
        continue;
      }
      if (truth->second.ch == 0) {
        result.problems.push_back("learned glyph " + std::to_string(n) +
                                  " was seen as more than one character");
        continue;
      }
      g.set = truth->second.set;
      g.ch = truth->second.ch;
      // Each row of the run code ends with a 0, so the zeros count the rows. A code starting
      // 2,3,0,1,4,0 has two rows so far.
      for (std::int32_t v : g.code) {
        if (v == 0) ++g.rows;
      }
      // The runs of the first row add up to the glyph's width: 2,3,0 gives 5 columns.
      std::int32_t width = 0;
      for (std::int32_t v : g.code) {
        if (v <= 0) break;
        width += v;
      }
      g.columns = width;
      // The last number of a stored code tells the character. It is set before the comparison
      // below, so that equal shapes of the same character compare equal.
      g.code.back() = GlyphClosing(g.ch);
      // A shape learned in red ink and again in black has two checksums but one code.
      const bool seen = std::any_of(learned.begin(), learned.end(), [&g](const HarvestedGlyph& o) {
        return o.set == g.set && o.code == g.code;
      });
      if (!seen) learned.push_back(std::move(g));
    }
    // Order the glyphs as the sets list them; glyphs of the same character and size keep the
    // order in which they were learned.
    std::vector<bool> used(learned.size(), false);
    for (const SetInfo& set : kSets) {
      // These three numbers open a set; GlyphTableSource steps over exactly three when it meets
      // one.
      result.table.insert(result.table.end(), {set.id, set.threshold, 0});
      for (const Slot& slot : *set.slots) {
        bool filled = false;
        // Takes the first unused glyph that fits, which keeps equal-looking slots in learning
        // order.
        for (std::size_t i = 0; i < learned.size() && !filled; ++i) {
          const HarvestedGlyph& g = learned[i];
          if (used[i] || g.set != set.id || g.ch != slot.ch || g.rows != slot.rows ||
              g.columns != slot.columns)
            continue;
          used[i] = true;
          filled = true;
          result.table.insert(result.table.end(), g.code.begin(), g.code.end());
          // Pushed together with its code, so that the nth code in table always belongs to
          // glyphs[n]. GlyphTableSource relies on this.
          result.glyphs.push_back(g);
        }
        // A missing glyph leaves no gap in the table, so the codes after it would move up; the
        // problem noted here makes the result not ok.
        if (!filled) {
          result.problems.push_back("set " + std::to_string(set.id) + ": no glyph '" +
                                    std::string(1, slot.ch) + "' " + std::to_string(slot.rows) +
                                    "x" + std::to_string(slot.columns) + " was learned");
        }
      }
      result.table.push_back(kGlyphSetEnd);
    }
    // Leftovers are errors as well: a new size or shape means that the slot lists no longer match
    // the fonts.
    for (std::size_t i = 0; i < learned.size(); ++i) {
      if (used[i]) continue;
      const HarvestedGlyph& g = learned[i];
      result.problems.push_back("set " + std::to_string(g.set) + ": learned glyph '" +
                                std::string(1, g.ch) + "' " + std::to_string(g.rows) + "x" +
                                std::to_string(g.columns) + " has no place in the set");
    }
    result.ok = result.problems.empty();
    return result;
  }

 private:
  // Cuts the rank at one card place and pairs it with the known rank. Red ink is tried first and
  // black only if that finds nothing, so the suit need not be passed in. An empty place yields
  // nothing in either ink, which matches the empty text for rank 0.
  void NoteCard(GameScreen& screen, int rank, const Rect& place) {
    TextRecog& tr = screen.Recogniser();
    tr.Init(screen.GameWindow(), kGlyphSetRanks);
    auto glyphs =
        tr.CutGlyphs(place.left, place.top, place.right, place.bottom, kRedInk, kWhite, 10);
    if (glyphs.empty())
      glyphs = tr.CutGlyphs(place.left, place.top, place.right, place.bottom, kBlack, kWhite, 10);
    const std::string text = rank == 0 ? std::string() : RankText(rank);
    Note(glyphs, text, kGlyphSetRanks, "card " + std::to_string(rank));
  }

  // Reads the field in learning mode, then cuts the same rectangle with the field's own ink, paper
  // and tolerance, so the noted pictures correspond to those the reading learned from.
  void NoteNumber(GameScreen& screen, const TextField& f, int value) {
    screen.ReadField(f, true);
    TextRecog& tr = screen.Recogniser();
    const Point o = screen.GameOrigin();
    auto glyphs = tr.CutGlyphs(o.x + f.offsets.left, o.y + f.offsets.top, o.x + f.offsets.right,
                               o.y + f.offsets.bottom, f.ink, f.paper, f.tolerance);
    Note(glyphs, std::to_string(value), f.glyphSet, "number " + std::to_string(value));
  }

  // Pairs the glyphs with the characters from left to right: three glyphs for "340" become '3',
  // '4' and '0'. If the counts differ, no pairing can be trusted, so the whole text is reported
  // and nothing is noted.
  void Note(const std::vector<DibImagePtr>& glyphs, const std::string& text, std::int32_t set,
            const std::string& what) {
    if (glyphs.size() != text.size()) {
      problems_.push_back(what + ": " + std::to_string(glyphs.size()) + " glyphs for \"" + text +
                          "\"");
      return;
    }
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
      std::uint32_t sum = 0;
      BitmapChecksum(glyphs[i].get(), sum);
      auto [it, inserted] = truths_.emplace(sum, Truth{set, text[i]});
      // Once ch is 0 it stays 0, as no real character equals it. A sum noted first as '6' and
      // later as '9' is thus unusable for good.
      if (!inserted && (it->second.ch != text[i] || it->second.set != set)) it->second.ch = 0;
    }
  }

  SimDesktop desk_;
  // Declared after desk_ because it is built from it; it is also destroyed before desk_.
  ScopedPlatform platform_;
  std::string dir_;
  WindowId window_ = kNoWindow;
  const std::vector<std::int32_t> empty_;
  std::map<std::uint32_t, Truth> truths_;
  std::vector<std::string> problems_;
  int screens_ = 0;
};

// Numbers that put every digit at every place a game can show: repeated digits of each length,
// and powers of ten for the zeros.
std::vector<int> SampleNumbers(int maxDigits) {
  // The lone 0 is needed because the repeated digits below start at 1. Values must fit an int, so
  // maxDigits may be 9 at most.
  std::vector<int> out{0};
  for (int len = 1; len <= maxDigits; ++len) {
    for (int d = 1; d <= 9; ++d) {
      int v = 0;
      // Appends the digit len times: d = 7 and len = 3 give 7, 77, 777.
      for (int i = 0; i < len; ++i) v = v * 10 + d;
      out.push_back(v);
    }
    if (len > 1) {
      int p = 1;
      for (int i = 1; i < len; ++i) p *= 10;
      out.push_back(p);
      // A mixed number of the same length, a 9 followed by the last digits of 1234567: for len =
      // 4, p is 1000 and the result is 9000 + 567 = 9567.
      out.push_back(p * 9 + 1234567 % p);
    }
  }
  return out;
}

// Zero counts as one digit, 1496 as four.
int Digits(int v) {
  return static_cast<int>(std::to_string(v).size());
}

}  // namespace

// Feeds the harvester three groups of screens: seeded games, then all cards at all places, then
// the sample numbers. The games come first because their largest values set how many digits the
// samples need.
HarvestResult HarvestGlyphTable() {
  Harvester h;
  // States the game reaches by its rules: they give the widest numbers that occur.
  int maxTokens = 0, maxScore = 0;
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    marivo::Game game(seed);
    marivo::AdvanceBySeed(game, seed);
    const marivo::View& v = game.GetView();
    if (v.kind == marivo::kKindTable || v.kind == marivo::kKindGameOver) h.Read(v);
    // The maxima are taken from all the games, also from those whose screen is not read.
    maxTokens = std::max(maxTokens, v.tokens);
    maxScore = std::max(maxScore, v.score);
  }
  // Every rank in every suit at every place of the row and as the extra card.
  marivo::View table;
  table.kind = marivo::kKindTable;
  table.shown[3] = table.shown[6] = table.shown[7] = true;
  for (int suit = 0; suit < 4; ++suit) {
    for (int rank = 2; rank <= 14; ++rank) {
      for (int k = 0; k < 7; ++k) {
        // Ranks run on from the first card and wrap after 14: rank 12 gives 12, 13, 14, 2, 3, 4,
        // 5. Over the 52 rounds each place gets each rank in each suit once.
        table.row[static_cast<std::size_t>(k)] = {2 + (rank - 2 + k) % 13, (suit + k) % 4};
      }
      // The next suit keeps the extra card from repeating the row's first card, which has the same
      // rank.
      table.extra = {rank, (suit + 1) % 4};
      h.Read(table);
    }
  }
  // Every digit at every place, on the table's end-of-game panel and on the game-over screen.
  marivo::View finish;
  finish.kind = marivo::kKindTable;
  finish.shown[1] = finish.shown[18] = true;
  marivo::View over;
  over.kind = marivo::kKindGameOver;
  over.shown[5] = true;
  // At least 4 digits for tokens and 5 for scores, even if the seeded games stayed below that.
  const auto tokens = SampleNumbers(std::max(Digits(maxTokens), 4));
  const auto scores = SampleNumbers(std::max(Digits(maxScore), 5));
  // The shorter list starts over until the longer one is done. With 4 and 5 digits there are 43
  // and 54 samples, so round 43 pairs tokens[0] with scores[43].
  for (std::size_t i = 0; i < std::max(tokens.size(), scores.size()); ++i) {
    for (marivo::View* v : {&finish, &over}) {
      v->tokens = tokens[i % tokens.size()];
      v->score = scores[i % scores.size()];
      h.Read(*v);
    }
  }
  return h.Finish();
}

// Walks the flat table one item at a time: a set header, an end mark or a whole glyph code. It
// needs result.glyphs in table order, since the comments with character and size come from there.
std::string GlyphTableSource(const HarvestResult& result) {
  std::ostringstream out;
  out << "// The built-in glyph table: sets 2010 (card ranks) and 2001 (numbers). Generated by\n"
         "// tools/glyphs (make-glyph-table) from the reference table's own screens read in\n"
         "// learning mode; run it again after a change of the table's fonts.\n"
         "#include \"screen/TextRecog.h\"\n\n"
         "namespace kelvora {\n\nnamespace {\n\n"
         "// clang-format off\n"
         "const std::int32_t kGlyphTable[] = {\n";
  std::size_t g = 0;
  const auto& t = result.table;
  for (std::size_t i = 0; i < t.size();) {
    // Tested only where an item begins, so a number inside a code can't be taken for a set id.
    if (t[i] == kGlyphSetRanks || t[i] == kGlyphSetNumbers) {
      out << "    " << t[i] << ", " << t[i + 1] << ", 0,\n";
      i += 3;
      continue;
    }
    if (t[i] == kGlyphSetEnd) {
      out << "    " << kGlyphSetEnd << ",\n";
      ++i;
      continue;
    }
    const HarvestedGlyph& glyph = result.glyphs[g++];
    out << "    // '" << glyph.ch << "' " << glyph.rows << "x" << glyph.columns << "\n    ";
    // Runs up to the closing number, the first negative one. Breaking the line after each 0 puts
    // one glyph row on each source line.
    for (; t[i] >= 0; ++i) out << t[i] << (t[i] == 0 ? ",\n    " : ", ");
    out << t[i] << ",\n";
    ++i;
  }
  out << "};\n"
         "// clang-format on\n\n"
         "}  // namespace\n\n"
         "std::span<const std::int32_t> BuiltInGlyphTable() {\n  return kGlyphTable;\n}\n\n"
         "}  // namespace kelvora\n";
  return out.str();
}

}  // namespace kelvora::glyphs

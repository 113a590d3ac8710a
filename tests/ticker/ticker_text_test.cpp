// The ticker file read into entries (each entry's text in its own encoding) and the entries
// composed into the line, at moments the test chooses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ticker/TickerEncoding.h"
#include "ticker/TickerScroll.h"
#include "ticker/TickerText.h"

namespace kelvora {
namespace {

const std::vector<std::string> kTags = {"ALL", "MARIVO", "CARD", "ZENTRO"};

struct TimeCase {
  const char* line;
  bool ok;
  int year, month, day, hour, minute;
};

class TickerTimeLine : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TickerTimeLine, ReadsAsWritten) {
  const TimeCase& c = GetParam();
  std::time_t t = 12345;
  ASSERT_EQ(ParseTickerTime(c.line, t), c.ok) << c.line;
  if (c.ok) {
    EXPECT_EQ(t, TickerTime(c.year, c.month, c.day, c.hour, c.minute)) << c.line;
  } else {
    EXPECT_EQ(t, 12345) << "left alone";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TickerTimeLine,
    ::testing::Values(TimeCase{"12/24/2019 9:05 PM", true, 2019, 12, 24, 21, 5},
                      TimeCase{"1/5/2020 11:00 PM", true, 2020, 1, 5, 23, 0},
                      TimeCase{"1/5/2020-23:00", true, 2020, 1, 5, 23, 0},
                      TimeCase{"1/5/2020 - 7:30", true, 2020, 1, 5, 7, 30},
                      TimeCase{"1/5/2020 9:15 AM", true, 2020, 1, 5, 9, 15},
                      // 12 PM is hour 24: the next day's midnight; 12 AM stays at noon.
                      TimeCase{"1/5/2020 12:30 PM", true, 2020, 1, 6, 0, 30},
                      TimeCase{"1/5/2020 12:30 AM", true, 2020, 1, 5, 12, 30},
                      // Only a 'P' right before the first 'M' after the time counts.
                      TimeCase{"1/5/2020 3:00 pm", true, 2020, 1, 5, 3, 0},
                      TimeCase{"1/5/2020 3:00 P M", true, 2020, 1, 5, 3, 0},
                      // Month 13 and minute 75 carry over as the calendar does.
                      TimeCase{"13/1/2020 10:75", true, 2021, 1, 1, 11, 15},
                      // Missing numbers count as 0; reading goes on.
                      TimeCase{"1/5 10:00", true, 0, 1, 5, 10, 0},
                      TimeCase{"1/5/2020 10", true, 2020, 1, 5, 10, 0},
                      TimeCase{"x y", true, 0, 0, 0, 0, 0},
                      TimeCase{"99999999999/5/2020 10:00", true, 2020, 10'000'000, 5, 10, 0},
                      // Neither a blank nor a '-': unreadable.
                      TimeCase{"1/5/2020", false, 0, 0, 0, 0, 0},
                      TimeCase{"", false, 0, 0, 0, 0, 0}));

TEST(ParseTickerText, ReadsGroupsOfFiveLinesWithAnyLineEnd) {
  const std::string file =
      "1/1/2020 8:00 AM\r\n12/31/2020 11:59 PM\r\n30\r\nALL\r\nHello there\r\n"
      "\n\n2/1/2020 10:00\r3/1/2020 10:00\r17 seconds\rMARIVO\rSecond one\n"
      "1/1/2021 1:00\n1/2/2021 1:00\n";  // a leftover group
  const std::vector<TickerEntry> entries = ParseTickerText(file);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], (TickerEntry{TickerTime(2020, 1, 1, 8, 0), TickerTime(2020, 12, 31, 23, 59),
                                     30, "ALL", "Hello there"}));
  EXPECT_EQ(entries[1], (TickerEntry{TickerTime(2020, 2, 1, 10, 0), TickerTime(2020, 3, 1, 10, 0),
                                     17, "MARIVO", "Second one"}));
}

TEST(ParseTickerText, EdgesOfTheFile) {
  const std::string group = "1/1/2020 8:00\n1/2/2020 8:00\n5\n ALL \n  text with blanks  ";
  // The last line needs no terminator and keeps its blanks; so does the tag.
  auto entries = ParseTickerText(group);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].tag, " ALL ");
  EXPECT_EQ(entries[0].text, "  text with blanks  ");
  // A final line feed leaves no line-break character in the text.
  entries = ParseTickerText(group + "\n");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].text, "  text with blanks  ");
  // The text ends at its first zero byte.
  entries = ParseTickerText(group + "\n" + std::string(1, '\0') + group);
  EXPECT_EQ(entries.size(), 1u);
  // A duration that is not a number reads as 0; a sign is read.
  entries = ParseTickerText(
      "1/1/2020 8:00\n1/2/2020 8:00\nsoon\nALL\nx\n"
      "1/1/2020 8:00\n1/2/2020 8:00\n -7\nALL\ny\n");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].duration, 0);
  EXPECT_EQ(entries[1].duration, -7);
  EXPECT_TRUE(ParseTickerText("").empty());
  EXPECT_TRUE(ParseTickerText("\r\n\r\n").empty());
}

TEST(ParseTickerText, AnUnreadableDateLineStopsReadingAndKeepsWhatCameBefore) {
  const std::string good = "1/1/2020 8:00\n1/2/2020 8:00\n5\nALL\nfirst\n";
  // In the start line, then in the end line of the second group.
  EXPECT_EQ(ParseTickerText(good + "1/1/2020\n1/2/2020 8:00\n5\nALL\nsecond\n" + good).size(), 1u);
  EXPECT_EQ(ParseTickerText(good + "1/1/2020 8:00\n1/2/2020\n5\nALL\nsecond\n" + good).size(), 1u);
  EXPECT_TRUE(ParseTickerText("garbage\n" + good).empty());
}

// One entry active from 1 Jan 2020 10:00 to 10 Jan 2020 10:00, 30 seconds long, and the moment
// 5 Jan 2020 12:00.
TickerEntry Active(std::string text, std::string tag = "ALL", int duration = 30) {
  return {TickerTime(2020, 1, 1, 10, 0), TickerTime(2020, 1, 10, 10, 0), duration, std::move(tag),
          std::move(text)};
}
const std::time_t kNow = TickerTime(2020, 1, 5, 12, 0);

struct ComposeCase {
  const char* name;
  std::vector<TickerEntry> entries;
  int counter;
  std::time_t now;
  std::string want;
};

class ComposeTicker : public ::testing::TestWithParam<ComposeCase> {};

TEST_P(ComposeTicker, JoinsTheEntriesThatTakePart) {
  const ComposeCase& c = GetParam();
  EXPECT_EQ(ComposeTickerText(c.entries, c.counter, kTags, c.now), c.want) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComposeTicker,
    ::testing::Values(
        ComposeCase{"one", {Active("Hello")}, 0, kNow, "Hello"},
        ComposeCase{"two joined", {Active("A"), Active("B", "CARD")}, 0, kNow, "A ... B"},
        ComposeCase{"file order, others skipped",
                    {Active("A", "all"), Active("B", "ZENTRO"), Active("C", "OTHER"),
                     Active("D", "MARIVO"), Active("E", "ALL ")},
                    0,
                    kNow,
                    "B ... D"},
        ComposeCase{"last second of its duration", {Active("A", "ALL", 30)}, 29, kNow, "A"},
        ComposeCase{
            "duration over", {Active("A", "ALL", 30), Active("B", "ALL", 31)}, 30, kNow, "B"},
        ComposeCase{"duration 0 never shows", {Active("A", "ALL", 0)}, 0, kNow, ""},
        ComposeCase{"negative duration never shows", {Active("A", "ALL", -5)}, 0, kNow, ""},
        ComposeCase{"at its start", {Active("A")}, 0, TickerTime(2020, 1, 1, 10, 0), "A"},
        ComposeCase{"before its start", {Active("A")}, 0, TickerTime(2020, 1, 1, 10, 0) - 1, ""},
        ComposeCase{"at its end", {Active("A")}, 0, TickerTime(2020, 1, 10, 10, 0), "A"},
        ComposeCase{"after its end", {Active("A")}, 0, TickerTime(2020, 1, 10, 10, 0) + 1, ""},
        ComposeCase{"nothing", {}, 0, kNow, ""}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(ComposeTicker, AFileComposedAsTheTickerRunsThroughItsSeconds) {
  const std::vector<TickerEntry> entries = ParseTickerText(
      "1/1/2020 8:00 AM\n1/31/2020 8:00 PM\n2\nALL\nShort\n"
      "1/1/2020 8:00 AM\n1/31/2020 8:00 PM\n4\nZENTRO\nLonger\n");
  std::vector<std::string> lines;
  for (int counter = 0; counter < 5; ++counter)
    lines.push_back(ComposeTickerText(entries, counter, kTags, kNow));
  EXPECT_EQ(lines, (std::vector<std::string>{"Short ... Longer", "Short ... Longer", "Longer",
                                             "Longer", ""}));
}

// An entry's text as the file holds it, and the characters it shows as.
struct EncodingCase {
  const char* name;
  std::string bytes;
  bool utf8;  // well-formed UTF-8, kept as it is
  std::wstring shown;
};

const EncodingCase kEncodings[] = {
    {"ASCII", "Plain news", true, L"Plain news"},
    {"UTF-8",
     "Caf\xc3\xa9 cr\xc3\xa8me \xe2\x82\xac"
     "5 \xf0\x9f\x83\x8f",
     true, L"Caf\u00e9 cr\u00e8me \u20ac5 \U0001F0CF"},
    {"Latin-1",
     "Caf\xe9 \xa3"
     "5",
     false, L"Caf\u00e9 \u00a35"},
    {"Windows-1252 marks",
     "\x93quoted\x94 \x80"
     "5\x85 \x81",
     false, L"\u201cquoted\u201d \u20ac5\u2026 \u0081"},
    // Not well-formed: the whole entry is read as Windows-1252.
    {"UTF-8 and one Latin-1 byte", "caf\xc3\xa9 \xe9", false, L"caf\u00c3\u00a9 \u00e9"},
    {"overlong form", "\xc0\xaf", false, L"\u00c0\u00af"},
    {"surrogate", "\xed\xa0\x80", false, L"\u00ed\u00a0\u20ac"},
    {"above U+10FFFF", "\xf4\x90\x80\x80", false, L"\u00f4\u0090\u20ac\u20ac"},
    {"cut at the end", "ok \xe2\x82", false, L"ok \u00e2\u201a"},
    {"stray continuation byte",
     "\x80"
     "abc",
     false, L"\u20acabc"},
};

std::string ActiveEntry(const std::string& text) {
  return "1/1/2020 8:00 AM\n1/31/2020 8:00 PM\n30\nALL\n" + text + "\n";
}

TEST(TickerEncoding, EachEntryReadsAsUtf8WhenItIsElseAsWindows1252) {
  for (const EncodingCase& c : kEncodings) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsWellFormedUtf8(c.bytes), c.utf8);
    const std::vector<TickerEntry> entries = ParseTickerText(ActiveEntry(c.bytes));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(IsWellFormedUtf8(entries[0].text));
    if (c.utf8) {
      EXPECT_EQ(entries[0].text, c.bytes);
    }
    EXPECT_EQ(DecodeTickerLine(ComposeTickerText(entries, 0, kTags, kNow)), c.shown);
  }
}

TEST(TickerEncoding, OneEntryDoesNotChangeHowTheOthersRead) {
  // Every case in one file: each shows as it does alone.
  std::string file;
  std::wstring line;
  for (const EncodingCase& c : kEncodings) {
    file += ActiveEntry(c.bytes);
    if (!line.empty()) line += L" ... ";
    line += c.shown;
  }
  EXPECT_EQ(DecodeTickerLine(ComposeTickerText(ParseTickerText(file), 0, kTags, kNow)), line);
}

TEST(TickerEncoding, ALineThatIsNotUtf8ShowsReplacementCharacters) {
  EXPECT_EQ(DecodeTickerLine("a\xff\xc3"), L"a\ufffd\ufffd");
  EXPECT_EQ(DecodeTickerLine(""), L"");
}

struct PaintCase {
  const char* name;
  std::wstring text;
  std::size_t fit, scroll;
  std::wstring draw;
  std::size_t next;
};

class TickerPaint : public ::testing::TestWithParam<PaintCase> {};

TEST_P(TickerPaint, DrawsAndMovesOn) {
  const PaintCase& c = GetParam();
  const TickerFrame frame = TickerPaintStep(c.text, c.fit, c.scroll);
  EXPECT_EQ(frame.draw, c.draw) << c.name;
  EXPECT_EQ(frame.scroll, c.next) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, TickerPaint,
    ::testing::Values(
        // A line that fits stands still, whatever the scroll position.
        PaintCase{"fits", L"Hello", 5, 3, L"Hello", 3},
        PaintCase{"fits with room", L"Hi", 10, 0, L"Hi", 0},
        // Too wide: one character further each paint; the tail runs on into the start.
        PaintCase{"start", L"abcdefgh", 4, 0, L"abcdefgh", 1},
        PaintCase{"middle", L"abcdefgh", 4, 3, L"defgh", 4},
        PaintCase{"tail shorter than fit", L"abcdefgh", 4, 5, L"fgh ... abcdefgh", 6},
        PaintCase{"last character wraps", L"abcdefgh", 4, 7, L"h ... abcdefgh", 0},
        // The line shrank below the scroll position: back to its first character.
        PaintCase{"shrunk", L"abcdefgh", 4, 20, L"abcdefgh", 1},
        PaintCase{"nothing fits", L"ab", 0, 1, L"b", 0}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

}  // namespace
}  // namespace kelvora

#pragma once
// The ticker file and the ticker line: the file read into entries, and the entries that take
// part at a given moment joined into the one line the strip shows. The clock is a value here, so
// that callers (and tests) choose the moment.
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora {

// Between two messages of the line, and between the end of a scrolling line and its start.
inline constexpr std::string_view kTickerSeparator = " ... ";

// One record of the ticker file: five lines.
struct TickerEntry {
  std::time_t start = 0;  // shown from this moment on
  std::time_t end = 0;    // shown up to and including this moment
  int duration = 0;       // seconds after the ticker's start during which it may show
  std::string tag;        // audience, matched exactly against the tag list
  std::string text;       // the message, as UTF-8 (TickerTextAsUtf8)
  bool operator==(const TickerEntry&) const = default;
};

// A local date and time (month 1..12) as a point in time, with daylight saving time taken as
// not in effect. Out-of-range fields carry over (hour 24 is 00:00 of the next day).
std::time_t TickerTime(int year, int month, int day, int hour, int minute);

// Reads a date-and-time line ("12/24/2019 9:05 PM", "1/5/2020-23:00"). False when the line has
// neither a blank nor a '-' after which the time could start; numbers that cannot be read
// count as 0.
bool ParseTickerTime(std::string_view line, std::time_t& time);

// The entries of a ticker file, in the file's order. The text ends at its first zero byte;
// lines end at CR or LF, empty lines are skipped, and every five lines make one entry (start,
// end, duration, tag, text; the text read as UTF-8 or Windows-1252 by itself). A leftover group is
// ignored; a date line that cannot be read stops reading, keeping the entries completed before it.
std::vector<TickerEntry> ParseTickerText(std::string_view text);

// The line shown at moment now after `counter` seconds of ticking: the texts of the entries
// whose tag is in tags, whose start <= now <= end and whose duration is above counter, joined
// by kTickerSeparator (UTF-8, as the texts are). Empty when none takes part.
std::string ComposeTickerText(const std::vector<TickerEntry>& entries, int counter,
                              const std::vector<std::string>& tags, std::time_t now);

}  // namespace kelvora

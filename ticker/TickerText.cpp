/*
 * Parsing and composing are separate steps linked by the entry list: ParseTickerText gathers
 * groups of five non-empty lines, and ComposeTickerText filters the entries afresh for the moment
 * and counter it is given. Numbers are read leniently from the front of a line, so text after them
 * does not reject it.
 */
#include "ticker/TickerText.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "ticker/TickerEncoding.h"

namespace kelvora {

namespace {

// Numbers beyond this are held at it, so that no later sum overflows.
constexpr long kNumberLimit = 10'000'000;

// A decimal integer at the front of s after blanks, with an optional sign, as "%d" reads it.
// Advances s past it; false (s unchanged) when no digit follows.
bool ReadInt(std::string_view& s, int& value) {
  std::size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const std::size_t digits = i;
  long n = 0;
  // Capping at each digit keeps the product small: the largest step is 10,000,000 * 10 + 9, which
  // fits even a 32-bit long.
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
    n = std::min(n * 10 + (s[i] - '0'), kNumberLimit);
  // A sign without digits also ends here, before s is touched.
  if (i == digits) return false;
  value = static_cast<int>(negative ? -n : n);
  s.remove_prefix(i);
  return true;
}

// Reads "%d" then, while they match, each further literal and number: "%d/%d/%d", "%d:%d".
void ReadInts(std::string_view s, char separator, std::initializer_list<int*> values) {
  bool first = true;
  for (int* value : values) {
    if (!first) {
      if (s.empty() || s.front() != separator) return;
      s.remove_prefix(1);
    }
    first = false;
    // Values not reached keep what the caller put there, so "12/24" leaves the year at
    // ParseTickerTime's initial 0.
    if (!ReadInt(s, *value)) return;
  }
}

bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

}  // namespace

std::time_t TickerTime(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so 12/24/2019 is stored as 119, 11 and 24.
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = 0;
  t.tm_isdst = 0;
  return std::mktime(&t);
}

bool ParseTickerTime(std::string_view line, std::time_t& time) {
  int month = 0, day = 0, year = 0, hour = 0, minute = 0;
  ReadInts(line, '/', {&month, &day, &year});
  std::size_t at = line.find(' ');
  // A '-' counts as the divider only when the line has no blank.
  if (at == std::string_view::npos) at = line.find('-');
  if (at == std::string_view::npos) return false;
  while (at < line.size() && (line[at] == ' ' || line[at] == '-')) ++at;
  const std::string_view clock = line.substr(at);
  ReadInts(clock, ':', {&hour, &minute});
  const std::size_t m = line.find('M', at);
  // Only a 'P' directly before the first 'M' matters: "9:05 PM" becomes 21:05, while "AM" or no
  // suffix leaves the hour as read.
  if (m != std::string_view::npos && m > 0 && line[m - 1] == 'P') hour += 12;
  time = TickerTime(year, month, day, hour, minute);
  return true;
}

std::vector<TickerEntry> ParseTickerText(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<TickerEntry> entries;
  TickerEntry entry;
  int counter = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    // CR and LF each end a line, so the second half of a CRLF pair is skipped here like an empty
    // line and does not advance counter.
    if (IsLineEnd(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !IsLineEnd(text[end])) ++end;
    const std::string_view line = text.substr(i, end - i);
    i = end;
    switch (++counter) {
      case 1:
        // The group in progress is dropped, since an entry joins the list only with its fifth
        // line.
        if (!ParseTickerTime(line, entry.start)) return entries;
        break;
      case 2:
        if (!ParseTickerTime(line, entry.end)) return entries;
        break;
      case 3: {
        int duration = 0;
        std::string_view rest = line;
        // A line without a number gives 0, and ComposeTickerText then leaves the entry out from
        // counter 0 on.
        entry.duration = ReadInt(rest, duration) ? duration : 0;
        break;
      }
      case 4:
        entry.tag = std::string(line);
        break;
      default:
        entry.text = TickerTextAsUtf8(line);  // judged by itself, whatever the others are
        entries.push_back(std::move(entry));
        // The entry was moved from, so the next group starts from fresh defaults.
        entry = TickerEntry{};
        counter = 0;
        break;
    }
  }
  return entries;
}

std::string ComposeTickerText(const std::vector<TickerEntry>& entries, int counter,
                              const std::vector<std::string>& tags, std::time_t now) {
  std::string line;
  bool first = true;
  for (const TickerEntry& entry : entries) {
    if (std::find(tags.begin(), tags.end(), entry.tag) == tags.end()) continue;
    if (std::difftime(now, entry.start) < 0 || std::difftime(entry.end, now) < 0) continue;
    // A duration of 30 shows the entry for counters 0 to 29.
    if (counter >= entry.duration) continue;
    if (!first) line += kTickerSeparator;
    line += entry.text;
    // Cleared only after a text is added, so skipped entries leave no stray separator.
    first = false;
  }
  return line;
}

}  // namespace kelvora

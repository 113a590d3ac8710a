// The profile text's write and read as a pair over arbitrary settings text: after ProfileSet, a
// lookup of the same section and key gives the value back, and no line of the old text but the
// key's own changes (a new key or section only adds lines).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/FuzzInput.h"
#include "settings/ProfileText.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Names and values a caller of the settings store can write and read back: no line break, no
// blank at either end, a key without '=', a section without ']', a value not in double quotes.
bool Storable(std::string_view s, std::string_view forbidden, bool mayBeEmpty) {
  if (s.empty()) return mayBeEmpty;
  if (IsBlank(s.front()) || IsBlank(s.back())) return false;
  return s.find_first_of(forbidden) == std::string_view::npos;
}

// True when after is before with one stretch changed that lies within one line of before
// (the key's value) or with at most three new lines put in at one place.
bool ChangesOneLineAtMost(std::string_view before, std::string_view after) {
  std::size_t p = 0;
  while (p < before.size() && p < after.size() && before[p] == after[p]) ++p;
  std::size_t s = 0;
  while (s < before.size() - p && s < after.size() - p &&
         before[before.size() - 1 - s] == after[after.size() - 1 - s])
    ++s;
  const std::string_view removed = before.substr(p, before.size() - p - s);
  const std::string_view added = after.substr(p, after.size() - p - s);
  if (removed.find('\n') != std::string_view::npos) return false;
  std::size_t breaks = 0;
  for (char c : added) breaks += c == '\n';
  return removed.empty() ? breaks <= 3 : breaks == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kelvora::fuzz::FuzzInput in(data, size);
  const std::string section = in.Until('\0');
  const std::string key = in.Until('\0');
  const std::string value = in.Until('\0');
  const std::string_view text = in.Rest();

  const std::string written = kelvora::ProfileSet(text, section, key, value);
  (void)kelvora::ProfileParseInt(value, 7);
  if (!Storable(section, "\r\n]", false) || !Storable(key, "\r\n=[", false) ||
      !Storable(value, "\r\n", true) || value.size() > kelvora::kProfileMaxValue ||
      (value.size() >= 2 && value.front() == '"' && value.back() == '"'))
    return 0;
  const std::optional<std::string> read = kelvora::ProfileLookup(written, section, key);
  if (!read || *read != value) std::abort();
  if (!ChangesOneLineAtMost(text, written)) std::abort();
  // Writing the same value again changes nothing.
  if (kelvora::ProfileSet(written, section, key, value) != written) std::abort();
  return 0;
}

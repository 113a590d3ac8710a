// Arbitrary ticker files read and composed: reading never fails on any bytes, an entry takes
// five non-empty lines of the file, no line break or zero byte reaches a tag, a text or the
// composed line, and every text and the line are well-formed UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "ticker/TickerEncoding.h"
#include "ticker/TickerText.h"

namespace {

bool OneLine(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvora;
  fuzz::FuzzInput in(data, size);
  const int counter = in.Int();
  const std::time_t now = static_cast<std::time_t>(in.Int()) * 3600;
  std::vector<std::string> tags;
  for (int n = in.Byte() % 4; n > 0; --n) tags.push_back(in.Until('\n'));
  const std::string_view file = in.Rest();
  const std::vector<TickerEntry> entries = ParseTickerText(file);

  std::size_t lines = 0;
  bool inLine = false;
  for (char c : file.substr(0, file.find('\0'))) {
    const bool lineBreak = c == '\r' || c == '\n';
    lines += !lineBreak && !inLine;
    inLine = !lineBreak;
  }
  if (entries.size() * 5 > lines) std::abort();
  for (const TickerEntry& e : entries)
    if (!OneLine(e.tag) || !OneLine(e.text) || e.text.empty() || !IsWellFormedUtf8(e.text))
      std::abort();
  const std::string line = ComposeTickerText(entries, counter, tags, now);
  if (!OneLine(line) || !IsWellFormedUtf8(line)) std::abort();
  return 0;
}

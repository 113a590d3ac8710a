#include "ticker/TickerEncoding.h"

#include <cstddef>
#include <cstdint>

namespace kelvora {

static_assert(sizeof(wchar_t) == 4 || sizeof(wchar_t) == 2, "UTF-32 or UTF-16 wide text");

namespace {

// Windows-1252's characters for 0x80..0x9F; the unassigned bytes keep their own number.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Reads one well-formed UTF-8 sequence at s[at] into code and advances at past it. False (at
// unchanged) when the bytes there are not one.
bool ReadUtf8(std::string_view s, std::size_t& at, char32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) {
    code = lead;
    ++at;
    return true;
  }
  // The length, the lead's payload and the range the second byte must lie in (which rules out
  // overlong forms, surrogates and values above U+10FFFF).
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return false;  // a continuation byte, or a lead no sequence starts with
  }
  if (s.size() - at < length) return false;
  char32_t value = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(at + i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return false;
    value = (value << 6) | (next & 0x3F);
  }
  code = value;
  at += length;
  return true;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {  // Windows-1252 reaches no further than the basic plane
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

bool IsWellFormedUtf8(std::string_view bytes) {
  char32_t code = 0;
  for (std::size_t at = 0; at < bytes.size();)
    if (!ReadUtf8(bytes, at, code)) return false;
  return true;
}

std::string TickerTextAsUtf8(std::string_view bytes) {
  if (IsWellFormedUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    AppendUtf8(out, c >= 0x80 && c <= 0x9F ? kCp1252High[c - 0x80] : c);
  }
  return out;
}

std::wstring DecodeTickerLine(std::string_view utf8) {
  std::wstring line;
  line.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t code = 0;
    if (ReadUtf8(utf8, at, code)) {
      if (sizeof(wchar_t) == 2 && code > 0xFFFF) {
        // UTF-16 (Windows): a code point beyond the first plane is a surrogate pair.
        code -= 0x10000;
        line += static_cast<wchar_t>(0xD800 + (code >> 10));
        line += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
        continue;
      }
      line += static_cast<wchar_t>(code);
    } else {
      line += L'\uFFFD';
      ++at;
    }
  }
  return line;
}

}  // namespace kelvora

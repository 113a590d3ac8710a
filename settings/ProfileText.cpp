#include "settings/ProfileText.h"

#include <climits>
#include <cstdint>

namespace kelvora {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// One line of the text: [begin, end) is its content without the line break, next is where the
// following line begins (the text's size for the last line).
struct Line {
  std::size_t begin = 0, end = 0, next = 0;
};

// Walks the text line by line.
class LineReader {
 public:
  LineReader(std::string_view text, std::size_t start) : text_(text), pos_(start) {}
  bool Next(Line& line) {
    if (pos_ >= text_.size()) return false;
    std::size_t nl = text_.find('\n', pos_);
    line.begin = pos_;
    line.next = nl == std::string_view::npos ? text_.size() : nl + 1;
    line.end = nl == std::string_view::npos ? text_.size() : nl;
    if (line.end > line.begin && text_[line.end - 1] == '\r') --line.end;
    pos_ = line.next;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_;
};

// A UTF-8 byte-order mark at the start of the text is not part of its first line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::size_t TextStart(std::string_view text) {
  return text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

// The section name of a heading line ("[name]", blanks allowed around it), or nullopt.
std::optional<std::string_view> HeadingName(std::string_view content) {
  std::string_view t = Trim(content);
  if (t.empty() || t.front() != '[') return std::nullopt;
  t.remove_prefix(1);
  std::size_t close = t.find(']');
  if (close != std::string_view::npos) t = t.substr(0, close);
  return Trim(t);
}

// Where a key sits in the text.
struct KeyPlace {
  bool sectionFound = false;
  std::size_t afterLastEntry = 0;  // start of the line after the section's last non-blank line
  bool keyFound = false;
  std::size_t valueBegin = 0, valueEnd = 0;  // raw text after '=' up to the line break
};

KeyPlace FindKey(std::string_view text, std::string_view section, std::string_view key) {
  KeyPlace place;
  LineReader reader(text, TextStart(text));
  Line line;
  bool inSection = false;
  while (reader.Next(line)) {
    std::string_view content = text.substr(line.begin, line.end - line.begin);
    if (auto name = HeadingName(content)) {
      // Only the first section of a name counts; a later one of the same name is never read
      // or written.
      if (place.sectionFound) return place;
      inSection = SameName(*name, section);
      if (inSection) {
        place.sectionFound = true;
        place.afterLastEntry = line.next;
      }
      continue;
    }
    if (!inSection) continue;
    if (!Trim(content).empty()) place.afterLastEntry = line.next;
    std::size_t eq = content.find('=');
    if (eq == std::string_view::npos) continue;
    if (SameName(Trim(content.substr(0, eq)), key)) {
      place.keyFound = true;
      place.valueBegin = line.begin + eq + 1;
      place.valueEnd = line.end;
      return place;
    }
  }
  return place;
}

std::string_view LineBreakOf(std::string_view text) {
  std::size_t nl = text.find('\n');
  if (nl != std::string_view::npos && nl > 0 && text[nl - 1] == '\r') return "\r\n";
  return "\n";
}

// Ends the last line of out when it has no line break: a line cut after its carriage return
// (a file truncated in the middle of a CRLF) gets the line feed it lacks, not a second break.
void EndLastLine(std::string& out, std::string_view eol) {
  if (out.back() == '\n') return;
  out.append(out.back() == '\r' ? std::string_view("\n") : eol);
}

}  // namespace

std::optional<std::string> ProfileLookup(std::string_view text, std::string_view section,
                                         std::string_view key) {
  KeyPlace place = FindKey(text, section, key);
  if (!place.keyFound) return std::nullopt;
  std::string_view value = Trim(text.substr(place.valueBegin, place.valueEnd - place.valueBegin));
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  if (value.size() > kProfileMaxValue) value = value.substr(0, kProfileMaxValue);
  return std::string(value);
}

int ProfileParseInt(std::string_view value, int def) {
  std::string_view t = Trim(value);
  if (t.empty()) return def;
  bool negative = false;
  if (t.front() == '+' || t.front() == '-') {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  std::int64_t n = 0;
  for (char c : t) {
    if (c < '0' || c > '9') break;
    if (n <= static_cast<std::int64_t>(INT_MAX) + 1) n = n * 10 + (c - '0');
  }
  if (negative) n = -n;
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

std::string ProfileSet(std::string_view text, std::string_view section, std::string_view key,
                       std::string_view value) {
  std::size_t cut = value.find_first_of("\r\n");
  if (cut != std::string_view::npos) value = value.substr(0, cut);
  const std::string_view eol = LineBreakOf(text);
  KeyPlace place = FindKey(text, section, key);
  std::string out;
  out.reserve(text.size() + section.size() + key.size() + value.size() + 8);
  if (place.keyFound) {
    out.append(text.substr(0, place.valueBegin));
    out.append(value);
    out.append(text.substr(place.valueEnd));
    return out;
  }
  std::string entry;
  entry.append(key).append("=").append(value).append(eol);
  if (place.sectionFound) {
    std::size_t at = place.afterLastEntry;
    out.append(text.substr(0, at));
    if (at > 0) EndLastLine(out, eol);
    out.append(entry);
    out.append(text.substr(at));
    return out;
  }
  out.append(text);
  if (out.size() > TextStart(text)) EndLastLine(out, eol);
  out.append("[").append(section).append("]").append(eol);
  out.append(entry);
  return out;
}

}  // namespace kelvora

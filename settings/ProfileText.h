#pragma once
// INI text as the classic profile functions see it. Section and key names match without regard
// to case (ASCII); a key's name is the text before the first '=' of its line, blanks trimmed, so
// "PlaySpeed:" is a key of its own. Values are the text after that '=', blanks trimmed. Lines
// end in LF or CR LF; a line that is neither a section heading nor holds an '=' is kept as it is
// and never matches. When a section occurs more than once, only the first one is read and
// written; when a key occurs more than once in it, the first one wins. A UTF-8 byte-order mark
// at the start of the text is skipped (and kept by writes).
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// The longest value a read returns (the classic 32767-character buffer less its terminator).
inline constexpr std::size_t kProfileMaxValue = 32766;

// The trimmed value of key in section, less one pair of double quotes around it ("a b" reads
// as a b), or nullopt when the section or the key is missing.
std::optional<std::string> ProfileLookup(std::string_view text, std::string_view section,
                                         std::string_view key);

// An integer as the profile functions read it: blanks trimmed, then an optional sign and the
// leading decimal digits (none gives 0), clamped to the int range. An empty text gives def.
int ProfileParseInt(std::string_view value, int def);

// The text with key in section set to value: the key's line keeps everything up to its '=' and
// gets the new value; a missing key is added after the last entry of its section, a missing
// section is added at the end of the text. Every other byte stays as it was. New lines end the
// way the text's first line does (LF for an empty text). A value is cut at its first line break
// so that it can never become lines of its own.
std::string ProfileSet(std::string_view text, std::string_view section, std::string_view key,
                       std::string_view value);

}  // namespace kelvora

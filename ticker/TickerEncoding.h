#pragma once
// The ticker file's 8-bit texts as characters. The file declares no encoding, so each entry's
// text is judged by itself: UTF-8 when it is well-formed UTF-8, else Windows-1252. One entry
// written in the old 8-bit encoding then changes nothing about how the others read.
#include <string>
#include <string_view>

namespace kelvora {

// Whether bytes are well-formed UTF-8: no overlong form, surrogate, value above U+10FFFF, stray
// continuation byte or cut sequence.
bool IsWellFormedUtf8(std::string_view bytes);

// One entry's text as UTF-8: the bytes as they are when they are well-formed UTF-8, else each
// byte as its Windows-1252 character (the five bytes that code page leaves unassigned, 0x81,
// 0x8D, 0x8F, 0x90 and 0x9D, as the control characters of the same number).
std::string TickerTextAsUtf8(std::string_view bytes);

// The composed ticker line (UTF-8) as characters; each byte of a sequence that is not
// well-formed (which reading the file never lets through) as U+FFFD.
std::wstring DecodeTickerLine(std::string_view utf8);

}  // namespace kelvora

#pragma once
// Text at the Windows boundary: Kelvora keeps text and paths in UTF-8 and hands the system
// UTF-16. A name that is not well-formed UTF-8 (a settings value written in the system's ANSI
// code page) is read in that code page, so its bytes keep naming the same file. Built only on
// Windows (WideTextWin32.cpp).
#include <string>

namespace kelvora {

std::wstring WidenPath(const std::string& text);
std::string NarrowToUtf8(const std::wstring& text);

}  // namespace kelvora

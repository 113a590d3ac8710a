#pragma once
// A UTF-8 path as the UTF-16 the Windows file calls take, for the image level's Win32 files. A
// path that is not well-formed UTF-8 (a name kept in the system's ANSI code page) is read in that
// code page, so its bytes keep naming the same file; empty when it cannot be converted. The
// image level links nothing above it, so it keeps its own copy of platform/WideText.h's
// WidenPath. Built only on Windows (WidePathWin32.cpp).
#include <string>

namespace kelvora {

std::wstring WidenFilePath(const std::string& text);

}  // namespace kelvora

#include <windows.h>
// shellapi.h after windows.h.
#include <shellapi.h>

#include "table/app/CommandLine.h"

namespace marivo::app {

namespace {

std::string Utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(size - 1));
  return out;
}

}  // namespace

std::vector<std::string> CommandLineWords(int argc, char** argv) {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!words) {
    // Without the wide command line the runtime's (ANSI) words are the best there is.
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
  }
  std::vector<std::string> out;
  for (int i = 1; i < count; ++i) out.push_back(Utf8(words[i]));
  LocalFree(words);
  return out;
}

}  // namespace marivo::app

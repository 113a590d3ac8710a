#include <windows.h>

#include "image/WidePath.h"
#include "platform/WideText.h"

namespace kelvora {

// The image level's conversion (UTF-8, else the ANSI code page), which this level may use.
std::wstring WidenPath(const std::string& text) {
  return WidenFilePath(text);
}

std::string NarrowToUtf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace kelvora

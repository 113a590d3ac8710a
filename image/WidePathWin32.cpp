#include <windows.h>

#include "image/WidePath.h"

namespace kelvora {

std::wstring WidenFilePath(const std::string& text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  UINT codePage = CP_UTF8;
  int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  if (n <= 0) {
    codePage = CP_ACP;
    n = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    if (n <= 0) return {};
  }
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), length, out.data(), n);
  return out;
}

}  // namespace kelvora

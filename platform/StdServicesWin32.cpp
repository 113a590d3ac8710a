// The standard services' parts that ask the system: local time and the executable's folder
// (UTF-8, with '/' between folders like every path inside Kelvora).
#include <windows.h>

#include <ctime>
#include <string>

#include "platform/StdServices.h"
#include "platform/WideText.h"

namespace kelvora {

std::tm SteadyClock::LocalTime() {
  std::time_t now = std::time(nullptr);
  std::tm out{};
  localtime_s(&out, &now);
  return out;
}

std::string ProcSystem::ExecutableDir() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return "./";
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);  // a long path: ask again with room for it
  }
  std::string utf8 = NarrowToUtf8(path);
  for (char& c : utf8)
    if (c == '\\') c = '/';
  const auto slash = utf8.rfind('/');
  return slash == std::string::npos ? std::string("./") : utf8.substr(0, slash + 1);
}

}  // namespace kelvora

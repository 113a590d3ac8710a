// TempDir's folder and AsOrdinaryUser on Windows (the tests under Wine).
#include <windows.h>

#include <filesystem>
#include <system_error>

#include "tests/support/TempDir.h"

namespace kelvora::testing {

TempDir::TempDir(const std::string& prefix) {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (unsigned attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const unsigned long long tag = GetTickCount64() * 7919ull + GetCurrentProcessId() + attempt;
    const std::filesystem::path dir = base / (prefix + "-" + std::to_string(tag % 1000000007ull));
    std::error_code ec;
    if (std::filesystem::create_directory(dir, ec)) path_ = dir.generic_string() + "/";
  }
}

// No user here is above the files' rights as root is on Linux: the body runs as it is.
bool AsOrdinaryUser(const std::function<bool()>& body) {
  return body();
}

}  // namespace kelvora::testing

// DibIOFile::Open and the replacing of a saved file (DibFile.h) on Windows: paths reach the
// system as UTF-16, and MoveFileExW replaces the target in one step (rename() there refuses a
// target that exists), through to the disk before it returns.
#include <windows.h>

#include <cstdio>
#include <string>

#include "image/DibFile.h"
#include "image/WidePath.h"

namespace kelvora {

bool DibIOFile::Open(const char* path, const char* mode) {
  Close();
  if (!path || !mode || !*path) return false;
  const std::wstring widePath = WidenFilePath(path);
  if (widePath.empty()) return false;
  const std::string narrowMode(mode);
  const std::wstring wideMode(narrowMode.begin(), narrowMode.end());  // "rb", "wb": ASCII
  stream_ = _wfopen(widePath.c_str(), wideMode.c_str());
  owned_ = stream_ != nullptr;
  return stream_ != nullptr;
}

bool ReplaceWithFile(const std::string& temp, const std::string& target) {
  const std::wstring from = WidenFilePath(temp);
  const std::wstring to = WidenFilePath(target);
  if (from.empty() || to.empty()) return false;
  return MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void RemoveFile(const std::string& path) {
  const std::wstring wide = WidenFilePath(path);
  if (!wide.empty()) DeleteFileW(wide.c_str());
}

}  // namespace kelvora

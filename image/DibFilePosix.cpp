// DibIOFile::Open and the replacing of a saved file (DibFile.h) on POSIX systems: paths are
// handed to the system as they are, and rename(2) replaces the target in one step.
#include <cstdio>
#include <string>

#include "image/DibFile.h"

namespace kelvora {

bool DibIOFile::Open(const char* path, const char* mode) {
  Close();
  if (!path || !mode) return false;
  stream_ = std::fopen(path, mode);
  owned_ = stream_ != nullptr;
  return stream_ != nullptr;
}

bool ReplaceWithFile(const std::string& temp, const std::string& target) {
  return std::rename(temp.c_str(), target.c_str()) == 0;
}

void RemoveFile(const std::string& path) {
  std::remove(path.c_str());
}

}  // namespace kelvora

/*
 * Makes a uniquely named folder, lists its file names in sorted order and deletes it with all its
 * contents at the end, and reads and writes whole files byte for byte.
 */
#include "tests/settings/TestFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kelvora::settings_test {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kelvora-settings-XXXXXX");
  // mkdtemp fills in the X's inside the buffer it is given. If it fails, path_ stays empty and the
  // destructor removes nothing.
  if (char* made = ::mkdtemp(pattern.data())) path_ = std::string(made) + "/";
}

TempFolder::~TempFolder() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TempFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path_))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<none>";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace kelvora::settings_test

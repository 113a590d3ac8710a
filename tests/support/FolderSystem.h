#pragma once
// A system service whose executable's folder is one of the test's own: the settings, the
// user's files and the sounds are looked for there. The sounds it is asked to play are
// recorded, none is heard, and no page is opened.
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"

namespace kelvora::testing {

class FolderSystem : public SystemService {
 public:
  explicit FolderSystem(std::string dir) : dir_(std::move(dir)) {}
  std::string ExecutableDir() override { return dir_; }
  void PlaySoundFile(const std::string& path) override { sounds.push_back(path); }
  void OpenUrl(const std::string&) override {}
  std::vector<std::string> sounds;

 private:
  std::string dir_;
};

}  // namespace kelvora::testing

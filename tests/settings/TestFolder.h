#pragma once
// The settings tests' names for the harness's temporary folder and file helpers, and a system
// service that reports the folder as the executable's and records the sounds it is asked to play.
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tests/support/TempDir.h"

namespace kelvora::settings_test {

// A temporary folder standing for the executable's folder; Path() ends in '/'.
using TempFolder = testing::TempDir;
using testing::AsOrdinaryUser;
using testing::Slurp;
using testing::WriteText;

class RecordingSystem : public SystemService {
 public:
  explicit RecordingSystem(std::string dir) : dir_(std::move(dir)) {}
  std::string ExecutableDir() override { return dir_; }
  void PlaySoundFile(const std::string& path) override { sounds.push_back(path); }
  void OpenUrl(const std::string&) override {}
  std::vector<std::string> sounds;

 private:
  std::string dir_;
};

}  // namespace kelvora::settings_test

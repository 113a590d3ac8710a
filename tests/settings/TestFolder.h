#pragma once
// A temporary folder that stands for the executable's folder, and a system service that
// reports it and records the sounds it is asked to play.
#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace kelvora::settings_test {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  // Ends in '/'.
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + name; }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
};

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

// Whole-file helpers; Slurp gives "<none>" for a file that does not exist.
void WriteText(const std::string& path, const std::string& text);
std::string Slurp(const std::string& path);

// Runs body as an ordinary user (permissions do not bind root): in a child process that gives
// up root for user and group 65534 (nobody) when the test runs as root. The body's result is
// the child's exit status.
bool AsOrdinaryUser(const std::function<bool()>& body);

}  // namespace kelvora::settings_test

#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes (quietly: a child process may still be writing there).
#include <functional>
#include <string>
#include <vector>

namespace kelvora::testing {

class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "kelvora-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  bool Ok() const { return !path_.empty(); }
  // The folder, ending in '/'.
  const std::string& Path() const { return path_; }
  // A name inside it.
  std::string Path(const std::string& name) const { return path_ + name; }
  std::string File(const std::string& name) const { return path_ + name; }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
};

// Whole-file helpers; Slurp gives "<none>" for a file that does not exist.
void WriteText(const std::string& path, const std::string& text);
std::string Slurp(const std::string& path);

// Runs body as an ordinary user (permissions do not bind root): in a child process that gives
// up root for user and group 65534 (nobody) when the test runs as root. The body's result is
// the child's exit status.
bool AsOrdinaryUser(const std::function<bool()>& body);

}  // namespace kelvora::testing

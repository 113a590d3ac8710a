#include "platform/UserFiles.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/Platform.h"

namespace kelvora {

namespace {

std::string WithSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir.push_back('/');
  return dir;
}

std::string ExeDir() {
  SystemService* sys = ThePlatform().system;
  return WithSlash(sys ? sys->ExecutableDir() : std::string());
}

// The folder as access() takes it ("" is the working folder).
std::string FolderArg(const std::string& dir) {
  return dir.empty() ? std::string(".") : dir;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool Writable(const std::string& path) {
  return ::access(path.c_str(), W_OK) == 0;
}

std::string HomeDir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return "/";
}

// Makes dir and its missing parents with mode 0700. True when dir is then a folder.
bool MakeFolders(const std::string& dir) {
  std::string path;
  std::size_t pos = 0;
  while (pos < dir.size()) {
    std::size_t slash = dir.find('/', pos + 1);
    if (slash == std::string::npos) slash = dir.size();
    path = dir.substr(0, slash);
    pos = slash;
    if (path.empty() || path == "/") continue;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The system's program folders, where a package manager installs programs. Nothing a user does
// is kept there, also when root, who may write them, runs the program.
bool SystemProgramFolder(const std::string& dir) {
  for (const char* system : {"/usr/bin/", "/usr/games/", "/usr/local/bin/", "/usr/local/games/",
                             "/bin/", "/usr/sbin/", "/sbin/"})
    if (dir == system) return true;
  return false;
}

enum class Place { BesideExe, Config };

Place WritePlace(const std::string& exeDir, const std::string& configDir, const std::string& name) {
  if (SystemProgramFolder(exeDir)) return Place::Config;
  const std::string beside = exeDir + name;
  const bool folderWritable = Writable(FolderArg(exeDir));
  if (Exists(beside)) {
    if (Writable(beside) || folderWritable) return Place::BesideExe;
    return Place::Config;
  }
  if (Exists(configDir + name) || !folderWritable) return Place::Config;
  return Place::BesideExe;
}

}  // namespace

std::string UserConfigDir() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const std::string base = (xdg && xdg[0] == '/') ? std::string(xdg) : HomeDir() + "/.config";
  return WithSlash(base) + "kelvora/";
}

std::string UserFileToWrite(const std::string& name) {
  const std::string exeDir = ExeDir();
  const std::string configDir = UserConfigDir();
  if (WritePlace(exeDir, configDir, name) == Place::BesideExe) return exeDir + name;
  // A folder that cannot be made leaves the write to fail where it is tried.
  MakeFolders(configDir.substr(0, configDir.size() - 1));
  return configDir + name;
}

std::string UserFileToRead(const std::string& name) {
  const std::string exeDir = ExeDir();
  const std::string configDir = UserConfigDir();
  const std::string written =
      WritePlace(exeDir, configDir, name) == Place::BesideExe ? exeDir + name : configDir + name;
  if (Exists(written)) return written;
  if (Exists(exeDir + name)) return exeDir + name;
  return written;
}

std::FILE* OpenUserFile(const std::string& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

void DeleteUserFile(const std::string& path) {
  std::remove(path.c_str());
}

bool MakeUserFolder(const std::string& folder) {
  std::string dir = folder;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return MakeFolders(dir);
}

}  // namespace kelvora

// Where the user's files live on Windows. A portable copy ships its settings file beside the
// program: while that file lies there and may be written, every user file is kept beside the
// executable. Otherwise (an installed copy) they live in %APPDATA%\Kelvora\, made on the first
// write. Paths are UTF-8 with '/' inside Kelvora and UTF-16 at the system's calls.
#include <windows.h>
// After windows.h, which the shell's header needs first.
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

#include "platform/Platform.h"
#include "platform/UserFiles.h"
#include "platform/WideText.h"

namespace kelvora {

namespace {

// The settings file (settings/Config.h names it for the store): its presence beside the
// program is what makes a copy portable.
constexpr const char* kPortableMarker = "Orvanti.ini";

std::string WithSlash(std::string dir) {
  for (char& c : dir)
    if (c == '\\') c = '/';
  if (!dir.empty() && dir.back() != '/') dir.push_back('/');
  return dir;
}

std::string ExeDir() {
  SystemService* sys = ThePlatform().system;
  return WithSlash(sys ? sys->ExecutableDir() : std::string());
}

bool Exists(const std::string& path) {
  return GetFileAttributesW(WidenPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Whether the file may be opened for writing now (attributes, access rights and sharing all
// count); the file is left as it was.
bool WritableFile(const std::string& path) {
  HANDLE h = CreateFileW(WidenPath(path).c_str(), GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  const DWORD attributes = GetFileAttributesW(WidenPath(path).c_str());
  // A read-only file counts as one that may not be written, also where the open above is let
  // through regardless (an administrator's rights; Wine run as root).
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
}

bool Portable(const std::string& exeDir) {
  return WritableFile(exeDir + kPortableMarker);
}

// Makes dir (ending in '/') and its missing parents.
void MakeFolders(const std::string& dir) {
  for (std::size_t slash = dir.find('/', 1); slash != std::string::npos;
       slash = dir.find('/', slash + 1)) {
    const std::string part = dir.substr(0, slash);
    if (part.size() <= 3 && part.find(':') != std::string::npos) continue;  // "C:" or "C:/"
    CreateDirectoryW(WidenPath(part).c_str(), nullptr);
  }
}

}  // namespace

std::string UserConfigDir() {
  PWSTR folder = nullptr;
  std::string base;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder)))
    base = NarrowToUtf8(folder);
  CoTaskMemFree(folder);
  if (base.empty()) return ExeDir();  // no profile at all: nowhere else to go
  return WithSlash(base) + "Kelvora/";
}

std::string UserFileToWrite(const std::string& name) {
  const std::string exeDir = ExeDir();
  if (Portable(exeDir)) return exeDir + name;
  const std::string configDir = UserConfigDir();
  // A folder that cannot be made leaves the write to fail where it is tried.
  MakeFolders(configDir);
  return configDir + name;
}

std::string UserFileToRead(const std::string& name) {
  const std::string exeDir = ExeDir();
  const std::string written = Portable(exeDir) ? exeDir + name : UserConfigDir() + name;
  if (Exists(written)) return written;
  if (Exists(exeDir + name)) return exeDir + name;
  return written;
}

std::FILE* OpenUserFile(const std::string& path, const char* mode) {
  const std::wstring wide = WidenPath(path);
  if (wide.empty()) return nullptr;
  return _wfopen(wide.c_str(), WidenPath(mode).c_str());
}

void DeleteUserFile(const std::string& path) {
  const std::wstring wide = WidenPath(path);
  if (!wide.empty()) DeleteFileW(wide.c_str());
}

bool MakeUserFolder(const std::string& folder) {
  std::string dir = WithSlash(folder);
  MakeFolders(dir);
  dir.pop_back();
  const DWORD attributes = GetFileAttributesW(WidenPath(dir).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace kelvora

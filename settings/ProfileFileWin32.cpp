// The settings file's reads and atomic replacement on Windows. A save writes a temporary file
// beside the file (".<name>.XXXXXX"), held open without sharing until it has been renamed over
// the file by its handle; a temporary file nobody holds is left from a crash and removed.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/WideText.h"
#include "settings/ProfileFile.h"
#include "settings/ProfileFileParts.h"

namespace kelvora {

namespace {

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  bool Close() {
    if (!ok()) return true;
    const bool closed = CloseHandle(h_) != 0;
    h_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE h_;
};

std::size_t LastSlash(const std::string& path) {
  return path.find_last_of("/\\");
}

std::string FolderOf(const std::string& path) {
  const auto slash = LastSlash(path);
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = LastSlash(path);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(HANDLE h, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 30));
    if (!WriteFile(h, text.data() + done, want, &n, nullptr) || n == 0) return false;
    done += n;
  }
  return true;
}

bool IsDiskFile(HANDLE h) {
  return GetFileType(h) == FILE_TYPE_DISK;
}

// Writes text over the file itself: for a file the user may write in a folder that takes no
// new file. Not atomic, but the only way such a file can change.
bool UpdateInPlace(const std::wstring& path, const std::string& text) {
  Handle h(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.ok() || !IsDiskFile(h.get())) return false;
  const bool ok = WriteAll(h.get(), text) && SetEndOfFile(h.get()) && FlushFileBuffers(h.get());
  return h.Close() && ok;
}

// Renames the open file h to target, replacing it.
bool RenameOver(HANDLE h, const std::wstring& target) {
  const std::size_t bytes = sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t);
  std::vector<std::uint8_t> buffer(bytes, 0);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
  std::memcpy(info->FileName, target.data(), target.size() * sizeof(wchar_t));
  return SetFileInformationByHandle(h, FileRenameInfo, info, static_cast<DWORD>(bytes)) != 0;
}

std::wstring FullPath(const std::wstring& path) {
  const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring out(n, L'\0');
  const DWORD written = GetFullPathNameW(path.c_str(), n, out.data(), nullptr);
  out.resize(written);
  return out;
}

}  // namespace

FileRead ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  Handle h(CreateFileW(WidenPath(path).c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.ok()) {
    const DWORD e = GetLastError();
    return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? FileRead::Missing
                                                                  : FileRead::Failed;
  }
  LARGE_INTEGER size{};
  if (!IsDiskFile(h.get()) || !GetFileSizeEx(h.get(), &size)) return FileRead::Failed;
  const auto read = [&h](char* into, std::size_t count) -> std::ptrdiff_t {
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
    return ReadFile(h.get(), into, want, &n, nullptr) ? static_cast<std::ptrdiff_t>(n) : -1;
  };
  return ReadOpenProfileFile(static_cast<std::uint64_t>(size.QuadPart), read, out);
}

bool ReplaceFileAtomically(const std::string& path, const std::string& text) {
  const std::wstring target = FullPath(WidenPath(path));
  const DWORD attributes = GetFileAttributesW(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (!exists && GetLastError() != ERROR_FILE_NOT_FOUND) return false;
  if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) return false;
  const std::string base = FolderOf(path) + "/" + TemporaryPrefix(NameOf(path));
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = TemporaryName(base, ClockNameBits(GetCurrentProcessId(), attempt));
    // Not shared while the save runs, so that no cleaner takes it for a stale one.
    Handle h(CreateFileW(WidenPath(name).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.ok()) {
      const DWORD e = GetLastError();
      if (e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS) continue;
      // A folder that takes no new file: a file the user may write is updated in place.
      if (e == ERROR_ACCESS_DENIED && exists) return UpdateInPlace(target, text);
      return false;
    }
    bool ok = WriteAll(h.get(), text) && FlushFileBuffers(h.get()) && RenameOver(h.get(), target);
    if (!ok) {
      FILE_DISPOSITION_INFO dispose{TRUE};
      SetFileInformationByHandle(h.get(), FileDispositionInfo, &dispose, sizeof dispose);
    }
    return h.Close() && ok;
  }
  return false;
}

void RemoveStaleTemporaryFiles(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string prefix = TemporaryPrefix(NameOf(path));
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(WidenPath(folder + "/" + prefix + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  std::vector<std::string> candidates;
  do {
    const std::string name = NarrowToUtf8(found.cFileName);
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (!IsTemporaryName(name, prefix)) continue;
    candidates.push_back(folder + "/" + name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  // A save in progress holds its temporary file unshared, and this open fails; one left by a
  // crash opens and goes when closed.
  for (const std::string& file : candidates) {
    Handle h(CreateFileW(WidenPath(file).c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  }
}

}  // namespace kelvora

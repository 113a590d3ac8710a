// ReadBmpFile on Windows: a BMP file on disk, opened here, read whole and decoded
// (BmpFile.cpp). The path is UTF-8 (or, when not well-formed UTF-8, in the system's ANSI code
// page) and reaches the system as UTF-16.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "image/BmpFile.h"
#include "image/DibImageBMP.h"
#include "image/WidePath.h"

namespace kelvora {

DibImagePtr ReadBmpFile(const std::string& path, std::string* error, std::uint64_t maxBytes) {
  // Only a file on a disk: a pipe or a device in the file's place is never read.
  HANDLE h = CreateFileW(WidenFilePath(path).c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FailBmpFile(error, "cannot open file");
  struct Closer {
    HANDLE h;
    ~Closer() { CloseHandle(h); }
  } closer{h};
  LARGE_INTEGER size{};
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &size) || size.QuadPart < 0)
    return FailBmpFile(error, "not a regular file");
  const auto read = [h](std::uint8_t* into, std::size_t count) -> std::size_t {
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
    return ReadFile(h, into, want, &n, nullptr) ? n : 0;
  };
  return ReadOpenBmpFile(static_cast<std::uint64_t>(size.QuadPart), maxBytes, read, error);
}

}  // namespace kelvora

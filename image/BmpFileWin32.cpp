// ReadBmpFile on Windows: a BMP file on disk, read whole and decoded (BmpReader.cpp). The path
// is UTF-8 (or, when not well-formed UTF-8, in the system's ANSI code page) and reaches the
// system as UTF-16.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "image/DibImage.h"
#include "image/DibImageBMP.h"
#include "image/WidePath.h"

namespace kelvora {

namespace {

DibImagePtr FailFile(std::string* error, const char* reason) {
  if (error) *error = reason;
  return nullptr;
}

}  // namespace

DibImagePtr ReadBmpFile(const std::string& path, std::string* error, std::uint64_t maxBytes) {
  // Only a file on a disk: a pipe or a device in the file's place is never read.
  HANDLE h = CreateFileW(WidenFilePath(path).c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FailFile(error, "cannot open file");
  struct Closer {
    HANDLE h;
    ~Closer() { CloseHandle(h); }
  } closer{h};
  LARGE_INTEGER size{};
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &size) || size.QuadPart < 0)
    return FailFile(error, "not a regular file");
  const std::uint64_t length = static_cast<std::uint64_t>(size.QuadPart);
  // No valid file is much larger than the largest picture the buffer holds.
  if (length > std::min<std::uint64_t>(maxBytes, DIBIMAGE_MAX_MEMORY + 65536ull))
    return FailFile(error, "file too large");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    if (!ReadFile(h, bytes.data() + done, want, &n, nullptr) || n == 0)
      return FailFile(error, "cannot read file");  // shrunk or failed while read
    done += n;
  }
  return DecodeBmp(bytes.data(), bytes.size(), error);
}

}  // namespace kelvora

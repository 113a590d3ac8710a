// ReadBmpFile: a BMP file on disk, read whole and decoded (BmpReader.cpp).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "image/DibImage.h"
#include "image/DibImageBMP.h"

namespace kelvora {

namespace {

DibImagePtr FailFile(std::string* error, const char* reason) {
  if (error) *error = reason;
  return nullptr;
}

}  // namespace

DibImagePtr ReadBmpFile(const std::string& path, std::string* error, std::uint64_t maxBytes) {
  // Non-blocking and only a regular file: a pipe or a device in the file's place neither hangs
  // the caller nor is read without end.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return FailFile(error, "cannot open file");
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return FailFile(error, "not a regular file");
  const std::uint64_t length = static_cast<std::uint64_t>(st.st_size);
  // No valid file is much larger than the largest picture the buffer holds.
  if (length > std::min<std::uint64_t>(maxBytes, DIBIMAGE_MAX_MEMORY + 65536ull))
    return FailFile(error, "file too large");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return FailFile(error, "cannot read file");  // shrunk or failed while read
    done += static_cast<std::size_t>(n);
  }
  return DecodeBmp(bytes.data(), bytes.size(), error);
}

}  // namespace kelvora

// ReadBmpFile: a BMP file on disk, opened here, read whole and decoded (BmpFile.cpp).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "image/BmpFile.h"
#include "image/DibImageBMP.h"

namespace kelvora {

DibImagePtr ReadBmpFile(const std::string& path, std::string* error, std::uint64_t maxBytes) {
  // Non-blocking and only a regular file: a pipe or a device in the file's place neither hangs
  // the caller nor is read without end.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return FailBmpFile(error, "cannot open file");
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    return FailBmpFile(error, "not a regular file");
  const auto read = [fd](std::uint8_t* into, std::size_t count) -> std::size_t {
    for (;;) {
      const ssize_t n = ::read(fd, into, count);
      if (n < 0 && errno == EINTR) continue;
      return n > 0 ? static_cast<std::size_t>(n) : 0;
    }
  };
  return ReadOpenBmpFile(static_cast<std::uint64_t>(st.st_size), maxBytes, read, error);
}

}  // namespace kelvora

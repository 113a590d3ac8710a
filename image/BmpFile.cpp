// ReadBmpFile's part that is the same on every system (BmpFile.h).
#include "image/BmpFile.h"

#include <algorithm>
#include <vector>

#include "image/DibImageBMP.h"

namespace kelvora {

DibImagePtr FailBmpFile(std::string* error, const char* reason) {
  if (error) *error = reason;
  return nullptr;
}

DibImagePtr ReadOpenBmpFile(std::uint64_t length, std::uint64_t maxBytes, const BmpFileRead& read,
                            std::string* error) {
  // No valid file is much larger than the largest picture the buffer holds.
  if (length > std::min<std::uint64_t>(maxBytes, DIBIMAGE_MAX_MEMORY + 65536ull))
    return FailBmpFile(error, "file too large");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t n = read(bytes.data() + done, bytes.size() - done);
    if (n == 0) return FailBmpFile(error, "cannot read file");  // shrunk or failed while read
    done += n;
  }
  return DecodeBmp(bytes.data(), bytes.size(), error);
}

}  // namespace kelvora

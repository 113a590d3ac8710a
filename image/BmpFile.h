#pragma once
// ReadBmpFile's own part (BmpFile.cpp), shared by the pair that opens the file on each system
// (BmpFilePosix.cpp, BmpFileWin32.cpp): the size check, the whole read and the decode.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "image/DibImage.h"

namespace kelvora {

// Reads at most count bytes of the open file into `into`: how many, 0 at its end or on a failure.
using BmpFileRead = std::function<std::size_t(std::uint8_t* into, std::size_t count)>;

// nullptr, with reason in *error when error is given.
DibImagePtr FailBmpFile(std::string* error, const char* reason);
// The rest of ReadBmpFile once its pair has opened a regular file of length bytes: one of more
// than maxBytes (or much more than the largest picture) is refused, any other is read whole
// through read and decoded.
DibImagePtr ReadOpenBmpFile(std::uint64_t length, std::uint64_t maxBytes, const BmpFileRead& read,
                            std::string* error);

}  // namespace kelvora

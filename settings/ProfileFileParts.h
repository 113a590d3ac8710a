#pragma once
// What the settings file's operations on each system (ProfileFilePosix.cpp, ProfileFileWin32.cpp)
// share, in ProfileFile.cpp: the capped read of an open file and the names of the temporary
// files a save writes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "settings/ProfileFile.h"

namespace kelvora {

// Reads at most count bytes of the open file into `into`: how many, 0 at its end, negative on a
// failure.
using ProfileFileRead = std::function<std::ptrdiff_t(char* into, std::size_t count)>;
// The rest of ReadWholeFile once its pair has opened a regular file the system says holds size
// bytes: out gets its bytes, up to kMaxProfileFileBytes (a larger file, or one that grows past
// the cap while it is read, is Failed and out left empty).
FileRead ReadOpenProfileFile(std::uint64_t size, const ProfileFileRead& read, std::string& out);

// A save's temporary file lies in the file's folder: TemporaryPrefix(name of the file), then
// kTemporarySuffix letters or digits.
inline constexpr std::size_t kTemporarySuffix = 6;
std::string TemporaryPrefix(const std::string& fileName);
// base (a folder and a prefix) followed by kTemporarySuffix letters or digits drawn from bits.
std::string TemporaryName(const std::string& base, std::uint64_t bits);
// Whether name (no folder) is one of a temporary file with this prefix.
bool IsTemporaryName(const std::string& name, const std::string& prefix);
// Bits for a temporary name from the clock, the process and the attempt, where the system gives
// no random ones.
std::uint64_t ClockNameBits(std::uint64_t process, int attempt);

}  // namespace kelvora

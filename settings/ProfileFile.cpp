// The profile functions on top of the file operations (ProfileFilePosix.cpp, ProfileFileWin32.cpp),
// and what those share (ProfileFileParts.h).
#include "settings/ProfileFile.h"

#include <chrono>
#include <optional>

#include "settings/ProfileFileParts.h"
#include "settings/ProfileText.h"

namespace kelvora {

int ProfileGetInt(const std::string& section, const std::string& key, int def,
                  const std::string& path) {
  std::string text;
  if (ReadWholeFile(path, text) != FileRead::Ok) return def;
  std::optional<std::string> value = ProfileLookup(text, section, key);
  return value ? ProfileParseInt(*value, def) : def;
}

std::string ProfileGetString(const std::string& section, const std::string& key,
                             const std::string& def, const std::string& path) {
  std::string text;
  if (ReadWholeFile(path, text) != FileRead::Ok) return def;
  return ProfileLookup(text, section, key).value_or(def);
}

bool ProfileWriteString(const std::string& section, const std::string& key,
                        const std::string& value, const std::string& path) {
  std::string text;
  if (ReadWholeFile(path, text) == FileRead::Failed) return false;
  RemoveStaleTemporaryFiles(path);
  std::string updated = ProfileSet(text, section, key, value);
  if (updated == text) return true;
  return ReplaceFileAtomically(path, updated);
}

FileRead ReadOpenProfileFile(std::uint64_t size, const ProfileFileRead& read, std::string& out) {
  out.clear();
  // No settings file is anywhere near the cap; a larger one is not ours to load (or replace).
  if (size > kMaxProfileFileBytes) return FileRead::Failed;
  char buf[65536];
  for (;;) {
    const std::ptrdiff_t n = read(buf, sizeof buf);
    if (n < 0) {
      out.clear();
      return FileRead::Failed;
    }
    if (n == 0) return FileRead::Ok;
    out.append(buf, static_cast<std::size_t>(n));
    // A file that grows while it is read stops at the cap as well.
    if (out.size() > kMaxProfileFileBytes) {
      out.clear();
      return FileRead::Failed;
    }
  }
}

std::string TemporaryPrefix(const std::string& fileName) {
  // Appended rather than "." + name: GCC 12 at -O3 warns (-Wrestrict) on the inlined insert at
  // the front of a temporary string, a false positive of the standard library's code.
  std::string prefix(1, '.');
  prefix += fileName;
  prefix += '.';
  return prefix;
}

std::string TemporaryName(const std::string& base, std::uint64_t bits) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = base;
  for (std::size_t i = 0; i < kTemporarySuffix; ++i, bits /= 62)
    name.push_back(kLetters[bits % 62]);
  return name;
}

bool IsTemporaryName(const std::string& name, const std::string& prefix) {
  return name.size() == prefix.size() + kTemporarySuffix &&
         name.compare(0, prefix.size(), prefix) == 0;
}

std::uint64_t ClockNameBits(std::uint64_t process, int attempt) {
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  return static_cast<std::uint64_t>(now) * 6364136223846793005ULL + (process << 20) +
         static_cast<std::uint64_t>(attempt);
}

}  // namespace kelvora

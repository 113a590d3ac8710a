// The profile functions on top of the file operations (ProfileFilePosix.cpp, ProfileFileWin32.cpp).
#include "settings/ProfileFile.h"

#include <optional>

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

}  // namespace kelvora

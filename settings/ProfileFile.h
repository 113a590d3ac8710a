#pragma once
// The profile functions on a settings file. Reads of a missing or unreadable file give the
// default. A write reads the whole file, changes one line (ProfileSet) and replaces the file
// atomically: the new text goes to a temporary file in the same folder, which is then renamed
// over the old one, so a crash mid-write leaves either the old or the new file, never a torn
// one. A write fails, changing nothing, when the file exists but cannot be read, is not
// writable, or the folder takes no new file.
#include <string>

namespace kelvora {

int ProfileGetInt(const std::string& section, const std::string& key, int def,
                  const std::string& path);
std::string ProfileGetString(const std::string& section, const std::string& key,
                             const std::string& def, const std::string& path);
bool ProfileWriteString(const std::string& section, const std::string& key,
                        const std::string& value, const std::string& path);

enum class FileRead { Ok, Missing, Failed };
// The whole file as bytes.
FileRead ReadWholeFile(const std::string& path, std::string& out);
// Replaces path with text through a temporary file in the same folder and a rename. The mode
// of an existing file is kept; a symbolic link is followed, so the link itself stays.
bool ReplaceFileAtomically(const std::string& path, const std::string& text);

}  // namespace kelvora

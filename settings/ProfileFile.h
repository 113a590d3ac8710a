#pragma once
// The profile functions on a settings file. Reads of a missing or unreadable file give the
// default. A write reads the whole file, changes one line (ProfileSet) and replaces the file
// atomically: the new text goes to a temporary file in the same folder, which is then renamed
// over the old one, so a crash mid-write leaves either the old or the new file, never a torn
// one (and a temporary file, which the next write removes). A write fails, changing nothing,
// when the file exists but cannot be read or is not writable, or when the folder takes no new
// file and the file does not exist yet. A file the user may write in a folder that takes no new
// file is updated in place and synced.
#include <cstddef>
#include <string>

namespace kelvora {

int ProfileGetInt(const std::string& section, const std::string& key, int def,
                  const std::string& path);
std::string ProfileGetString(const std::string& section, const std::string& key,
                             const std::string& def, const std::string& path);
bool ProfileWriteString(const std::string& section, const std::string& key,
                        const std::string& value, const std::string& path);

enum class FileRead { Ok, Missing, Failed };
// The largest file the profile functions read: a larger one reads as unreadable, so its values
// are the defaults and no write replaces it.
inline constexpr std::size_t kMaxProfileFileBytes = 1 << 20;
// The whole file as bytes; only a regular file of at most kMaxProfileFileBytes, and never
// waiting for a writer (a pipe in the file's place reads as Failed at once).
FileRead ReadWholeFile(const std::string& path, std::string& out);
// Replaces path with text through a temporary file in the same folder and a rename (in place
// when the folder takes no new file). The mode of an existing file is kept; a new file gets
// 0666 less the umask. A symbolic link is followed, so the link itself stays.
bool ReplaceFileAtomically(const std::string& path, const std::string& text);
// Removes the temporary files of path that a write left behind when it crashed between
// creating them and the rename (those that no write in progress holds locked).
void RemoveStaleTemporaryFiles(const std::string& path);

}  // namespace kelvora

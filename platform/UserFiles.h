#pragma once
// Where the user's own files live: the settings file, the rank picture, learned glyphs and the
// debug log. A portable install keeps them beside the executable; an install in a folder the
// user may not write keeps them in the user's config folder, $XDG_CONFIG_HOME/kelvora/
// (~/.config/kelvora/ when that variable is unset or not absolute). The executable's folder
// comes from ThePlatform().system, so the simulated desktop decides it in tests.
#include <cstdio>
#include <string>

namespace kelvora {

// The user's config folder for Kelvora, ending in '/'. Nothing is created.
std::string UserConfigDir();

// The path to write the named file (or folder) to:
// - in the config folder when the executable lies in one of the system's program folders
//   (/usr/bin/, /usr/games/, /usr/local/bin/, ...), whoever runs it; else
// - beside the executable when it exists there and may be written, or when it exists there
//   and the folder may be written (the file is then the user's to lock);
// - else in the config folder when it exists there, or when the executable's folder may not
//   be written (the config folder and its parents are then made, mode 0700);
// - else beside the executable.
std::string UserFileToWrite(const std::string& name);

// The path to read the named file from: where it is written when it exists there, else beside
// the executable when it exists there (a read-only copy shipped with the program), else where
// it would be written. Nothing is created.
std::string UserFileToRead(const std::string& name);

// The file calls for these paths, which are UTF-8 like every path inside Kelvora: Windows is
// handed UTF-16 (WideText.h), as the settings are, so a path in a user folder such as
// "C:\Users\José" names the same file; elsewhere the bytes go to the system as they are.
// fopen of the path; nullptr when it cannot be opened.
std::FILE* OpenUserFile(const std::string& path, const char* mode);
// Deletes the file when it is there; quiet otherwise.
void DeleteUserFile(const std::string& path);
// Makes the folder and its missing parents (mode 0700 where modes exist); true when it is then a
// folder.
bool MakeUserFolder(const std::string& folder);

}  // namespace kelvora

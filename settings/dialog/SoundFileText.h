#pragma once
// The SoundFile setting is a file name: bytes, not always UTF-8 (a name from a Latin-1 or
// Windows-1252 system). The sound-file box shows text. These convert between the two without
// losing a byte.
#include <wx/string.h>

#include <string>

namespace kelvora {

struct SoundFileText {
  wxString text;
  // The bytes were not UTF-8 and are shown one character per byte (as Latin-1).
  bool eightBit = false;
};

// The text the box shows for the setting's bytes.
SoundFileText ShowSoundFile(const std::string& bytes);

// The bytes for a text of the box, converted the way it was shown: one byte per character
// when eightBit and every character fits a byte, else UTF-8.
std::string SoundFileBytes(const wxString& text, bool eightBit);

// A path's bytes and the toolkit's text for it, as the system's file calls read them
// (SoundFileNamePosix.cpp, SoundFileNameWin32.cpp): on Linux the bytes are the file system's
// name; on Windows they are UTF-8 (a name that is not is read in the ANSI code page), the same
// as the settings and the sound that plays, so "C:\Users\José" stays that folder.
// The bytes of a path that a file dialog picked (on Linux UTF-8 when the path has no form in
// the file system's encoding).
std::string PickedFileBytes(const wxString& path);
// The text of a path's bytes, for a file dialog's starting folder.
wxString FileSystemText(const std::string& bytes);

}  // namespace kelvora

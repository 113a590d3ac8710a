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

// The bytes of a path that a file dialog picked, as the file system names it (UTF-8 when the
// path has no such form).
std::string PickedFileBytes(const wxString& path);

}  // namespace kelvora

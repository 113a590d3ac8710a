#include <wx/strconv.h>

#include "settings/dialog/SoundFileText.h"

namespace kelvora {

std::string PickedFileBytes(const wxString& path) {
  const wxCharBuffer name = path.mb_str(*wxConvFileName);
  if (name.length() > 0 || path.empty()) return std::string(name.data(), name.length());
  return path.utf8_string();
}

wxString FileSystemText(const std::string& bytes) {
  return wxString(bytes.c_str(), *wxConvFileName);
}

}  // namespace kelvora

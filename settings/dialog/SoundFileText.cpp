#include "settings/dialog/SoundFileText.h"

#include <wx/strconv.h>

namespace kelvora {

SoundFileText ShowSoundFile(const std::string& bytes) {
  if (bytes.empty()) return {};
  wxString utf8 = wxString::FromUTF8(bytes.data(), bytes.size());
  if (!utf8.empty()) return {utf8, false};
  return {wxString::From8BitData(bytes.data(), bytes.size()), true};
}

std::string SoundFileBytes(const wxString& text, bool eightBit) {
  if (eightBit) {
    std::string out;
    out.reserve(text.length());
    bool fits = true;
    for (wxUniChar c : text) {
      if (c.GetValue() > 0xFF) {
        fits = false;
        break;
      }
      out.push_back(static_cast<char>(c.GetValue()));
    }
    if (fits) return out;
  }
  return text.utf8_string();
}

}  // namespace kelvora

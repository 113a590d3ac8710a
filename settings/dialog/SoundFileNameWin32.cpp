#include "platform/WideText.h"
#include "settings/dialog/SoundFileText.h"

namespace kelvora {

std::string PickedFileBytes(const wxString& path) {
  return NarrowToUtf8(path.ToStdWstring());
}

wxString FileSystemText(const std::string& bytes) {
  return wxString(WidenPath(bytes));
}

}  // namespace kelvora

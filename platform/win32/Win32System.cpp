#include "platform/win32/Win32System.h"

#include <windows.h>
// After windows.h, which they need first.
#include <mmsystem.h>
#include <objbase.h>
#include <shellapi.h>

#include "platform/OpenableUrl.h"
#include "platform/WideText.h"

namespace kelvora {

void Win32System::PlaySoundFile(const std::string& path) {
  if (path.empty()) return;
  std::wstring wide = WidenPath(path);
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  PlaySoundW(wide.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
}

void Win32System::OpenUrl(const std::string& url) {
  if (!IsOpenableUrl(url)) return;
  // The shell may hand the address to an extension that needs COM on this thread; a thread
  // where it is already set up (the toolkit's) keeps its own.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  // No error window when nothing takes the address (no browser or mail program set): a page
  // that cannot be opened stays silent. Waits for the shell's hand-over, as COM ends below.
  const std::wstring wide = WidenPath(url);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = L"open";
  info.lpFile = wide.c_str();
  info.nShow = SW_SHOWNORMAL;
  ShellExecuteExW(&info);
  if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace kelvora

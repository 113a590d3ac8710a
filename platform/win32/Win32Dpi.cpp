// The process's dpi awareness (MakeProcessDpiAware in Win32Desktop.h).
#include <windows.h>

#include "platform/win32/Win32Desktop.h"

namespace kelvora {

namespace {

// A function of user32 that older systems lack, or nullptr.
template <typename Function>
Function User32Function(const char* name) {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  const FARPROC found = user32 ? GetProcAddress(user32, name) : nullptr;
  // Through a plain function pointer: the cast between function types is the intended one.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

}  // namespace

bool MakeProcessDpiAware() {
  using SetContext = BOOL(WINAPI*)(HANDLE);
  using Equal = BOOL(WINAPI*)(HANDLE, HANDLE);
  using GetContext = HANDLE(WINAPI*)();
  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2.
  const auto perMonitorV2 = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4));
  if (const auto set = User32Function<SetContext>("SetProcessDpiAwarenessContext")) {
    if (set(perMonitorV2)) return true;
    // Refused when the manifest or an earlier call already set a mode: fine when it is this one.
    const auto get = User32Function<GetContext>("GetThreadDpiAwarenessContext");
    const auto equal = User32Function<Equal>("AreDpiAwarenessContextsEqual");
    if (get && equal && equal(get(), perMonitorV2)) return true;
  }
  return SetProcessDPIAware() != FALSE;
}

}  // namespace kelvora

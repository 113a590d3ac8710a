// The process's dpi awareness and a window's dpi (MakeProcessDpiAware and WindowDpi in
// Win32Desktop.h).
#include <windows.h>

#include <cstdint>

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

// shcore.dll (Windows 8.1 and later), loaded while the process runs.
class Shcore {
 public:
  Shcore() : module_(LoadLibraryW(L"shcore.dll")) {}
  ~Shcore() {
    if (module_) FreeLibrary(module_);
  }
  Shcore(const Shcore&) = delete;
  Shcore& operator=(const Shcore&) = delete;
  FARPROC Find(const char* name) const { return module_ ? GetProcAddress(module_, name) : nullptr; }

 private:
  HMODULE module_;
};

// The dpi of the monitor a window is on, as Windows 8.1 tells it (MDT_EFFECTIVE_DPI), or 0.
unsigned MonitorDpi(HWND window) {
  using GetForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const Shcore shcore;
  const auto get = reinterpret_cast<GetForMonitor>(
      reinterpret_cast<void (*)()>(shcore.Find("GetDpiForMonitor")));
  const HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
  UINT x = 0, y = 0;
  if (!get || !monitor || get(monitor, /*MDT_EFFECTIVE_DPI*/ 0, &x, &y) != S_OK) return 0;
  return y;
}

// The system's dpi: the primary monitor's when the user signed in.
unsigned SystemDpi() {
  const HDC screen = GetDC(nullptr);
  if (!screen) return 0;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<unsigned>(dpi) : 0;
}

}  // namespace

unsigned WindowDpi(WindowId window) {
  constexpr unsigned kDefaultDpi = 96;
  const HWND hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
  using GetForWindow = UINT(WINAPI*)(HWND);
  static const auto forWindow = User32Function<GetForWindow>("GetDpiForWindow");  // Windows 10
  unsigned dpi = forWindow && hwnd ? forWindow(hwnd) : 0;
  if (dpi == 0 && hwnd) dpi = MonitorDpi(hwnd);
  if (dpi == 0) dpi = SystemDpi();
  return dpi > 0 ? dpi : kDefaultDpi;
}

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

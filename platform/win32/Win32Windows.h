#pragma once
// Window queries on Windows' desktop: the top-level windows front to back (EnumWindows gives
// the Z order), descendants depth first, state, type, UTF-8 title and class, outer rectangle,
// parent, the deepest visible window under a point, the foreground window and activation.
// A WindowId is the HWND's value.
#include <windows.h>

#include <optional>

#include "platform/Platform.h"
#include "platform/win32/Win32Integrity.h"

namespace kelvora::win32 {

inline HWND ToHwnd(WindowId w) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(w));
}
inline WindowId ToWindowId(HWND h) {
  return static_cast<WindowId>(reinterpret_cast<std::uintptr_t>(h));
}

class Win32Windows : public WindowService {
 public:
  std::vector<WindowId> TopLevelWindows() override;
  std::vector<WindowId> Descendants(WindowId parent) override;
  bool Exists(WindowId w) override;
  bool IsVisible(WindowId w) override;
  bool IsMinimised(WindowId w) override;
  // The windows the taskbar would show a button for: not a child, not the desktop or the
  // shell's desktop window, and either marked as an application window or neither owned by
  // another window (dialogs, menus, tooltips, drop-downs) nor a tool window; never one that
  // refuses activation (notifications, on-screen displays).
  bool IsNormalType(WindowId w) override;
  std::string Title(WindowId w) override;
  std::string ClassName(WindowId w) override;
  bool GetRect(WindowId w, Rect& rect) override;
  WindowId Parent(WindowId w) override;
  WindowId WindowAtPoint(Point screen) override;
  WindowId Foreground() override;
  // SetForegroundWindow; when Windows' foreground rules refuse it (this process is not in
  // front and had no input last), once more with this thread's input joined to that of the
  // window in front (AttachThreadInput), which the rules then allow. No key is injected.
  void Activate(WindowId w) override;
  // Activate; true when the window's top-level window is the foreground one afterwards.
  bool ActivateChecked(WindowId w) override;
  // False when the window's process runs at a higher integrity level than this one (an
  // elevated program while Kelvora is not): Windows drops our input there without an error.
  bool TakesOurInput(WindowId w) override;
  WindowId Root() override;
  bool IsOwnWindow(WindowId w) override;
  std::uint32_t ProcessOf(WindowId w) override;
  std::string ProgramName(WindowId w) override;

 private:
  // This process's level, read at the first question (it does not change while it runs).
  std::optional<ProcessIntegrity> ownIntegrity_;
};

}  // namespace kelvora::win32

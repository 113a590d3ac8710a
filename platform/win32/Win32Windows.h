#pragma once
// Window queries on Windows' desktop: the top-level windows front to back (EnumWindows gives
// the Z order), descendants depth first, state (the compositor's cloaking included), type,
// UTF-8 title and class, outer rectangle and visible frame, click-through overlays, parent, the
// deepest visible window under a point, the foreground window and activation.
// A WindowId is the HWND's value.
#include <windows.h>

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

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
  // IsWindowVisible, and neither it nor its top-level window cloaked by the compositor.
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
  // DWMWA_EXTENDED_FRAME_BOUNDS within the outer rectangle; the outer rectangle where the
  // compositor does not tell (a child window, Wine).
  bool VisibleFrame(WindowId w, Rect& frame) override;
  // Its top-level window is layered and transparent to the mouse (WS_EX_LAYERED and
  // WS_EX_TRANSPARENT), as game and graphics-driver overlays are.
  bool IsClickThrough(WindowId w) override;
  WindowId Parent(WindowId w) override;
  // WindowFromPoint, which passes over click-through windows; when it hits a cloaked one, the
  // front-most top-level window that shows there instead; then down to the deepest child.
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
  // Among this process's top-level windows (each listed window's process asked once while it
  // stays listed: a window never changes its process, and under Wine asking about another
  // process's window is a round trip to the Wine server) and those of the class
  // (FindWindowExW, one question for all); only their titles are read.
  bool HasOwnOrClassWindow(const std::string& title, const std::string& className) override;
  std::uint32_t ProcessOf(WindowId w) override;
  std::string ProgramName(WindowId w) override;

 private:
  // This process's level, read at the first question (it does not change while it runs).
  std::optional<ProcessIntegrity> ownIntegrity_;
  // The process of each top-level window as last listed by HasOwnOrClassWindow.
  std::mutex listedMutex_;
  std::unordered_map<WindowId, std::uint32_t> listedProcess_;
};

}  // namespace kelvora::win32

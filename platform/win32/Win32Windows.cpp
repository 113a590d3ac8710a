#include "platform/win32/Win32Windows.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/WideText.h"
#include "platform/win32/VirtualScreen.h"
#include "platform/win32/Win32Compositor.h"
#include "platform/win32/Win32Gdi.h"
#include "platform/win32/Win32Handle.h"

namespace kelvora::win32 {

namespace {

BOOL CALLBACK Collect(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<WindowId>*>(list)->push_back(ToWindowId(window));
  return TRUE;
}

// A window handle that names a window now; nullptr otherwise. Under Wine every IsWindow on
// another process's window is a round trip to the Wine server, so only the calls whose Win32
// functions would not fail on a gone window ask it; the others pass the handle on, and what
// they call answers a gone window with its failure (FALSE, 0, nullptr, an empty text).
HWND Live(WindowId id) {
  const HWND h = ToHwnd(id);
  return h && IsWindow(h) ? h : nullptr;
}

// Windows' rectangle of the window in Kelvora's screen coordinates; false when it is gone.
bool RectOnScreen(HWND h, const VirtualScreen& screen, Rect& rect) {
  RECT r;
  if (!h || !GetWindowRect(h, &r)) return false;
  // Windows' right and bottom already lie one past the last pixel.
  rect =
      Rect{r.left - screen.left, r.top - screen.top, r.right - screen.left, r.bottom - screen.top};
  return true;
}

// Layered and transparent to the mouse: clicks and WindowFromPoint go through it.
bool ClickThrough(HWND top) {
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(top, GWL_EXSTYLE));
  return (exStyle & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) == (WS_EX_LAYERED | WS_EX_TRANSPARENT);
}

// Whether the point (Windows' coordinates) lies in the window's rectangle and, where it has
// one, its window region (a skinned window's shape).
bool HoldsPoint(HWND window, POINT at) {
  RECT r;
  if (!GetWindowRect(window, &r) || !PtInRect(&r, at)) return false;
  const GdiObject<HRGN> region(CreateRectRgn(0, 0, 0, 0));
  if (!region.Get() || GetWindowRgn(window, region.Get()) == ERROR) return true;
  return PtInRegion(region.Get(), at.x - r.left, at.y - r.top) != FALSE;
}

// The front-most top-level window that shows at the point and takes the mouse there; nullptr
// over no window.
HWND TopLevelAt(POINT at) {
  std::vector<WindowId> tops;
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&tops));
  for (WindowId id : tops) {
    const HWND h = ToHwnd(id);
    if (h && IsWindowVisible(h) && !IsIconic(h) && !ClickThrough(h) && !IsCloaked(h) &&
        HoldsPoint(h, at))
      return h;
  }
  return nullptr;
}

}  // namespace

std::vector<WindowId> Win32Windows::TopLevelWindows() {
  std::vector<WindowId> out;
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&out));
  return out;
}

std::vector<WindowId> Win32Windows::Descendants(WindowId parent) {
  std::vector<WindowId> out;
  // A gone parent has no children to enumerate (a null one would mean every top-level window).
  if (const HWND h = ToHwnd(parent)) EnumChildWindows(h, Collect, reinterpret_cast<LPARAM>(&out));
  return out;
}

bool Win32Windows::Exists(WindowId w) {
  return Live(w) != nullptr;
}

bool Win32Windows::IsVisible(WindowId w) {
  const HWND h = ToHwnd(w);
  // The compositor cloaks top-level windows only; their children go with them.
  return h && IsWindowVisible(h) && !IsCloaked(GetAncestor(h, GA_ROOT));
}

bool Win32Windows::IsMinimised(WindowId w) {
  const HWND h = ToHwnd(w);
  return h && IsIconic(h);
}

bool Win32Windows::IsNormalType(WindowId w) {
  const HWND h = ToHwnd(w);
  if (!h || h == GetDesktopWindow() || h == GetShellWindow()) return false;
  // A style of 0 with an error set: the window is gone (a live window's style may be 0).
  SetLastError(ERROR_SUCCESS);
  const LONG_PTR rawStyle = GetWindowLongPtrW(h, GWL_STYLE);
  if (rawStyle == 0 && GetLastError() != ERROR_SUCCESS) return false;
  const auto style = static_cast<DWORD>(rawStyle);
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(h, GWL_EXSTYLE));
  if (style & WS_CHILD) return false;
  if (exStyle & WS_EX_NOACTIVATE) return false;
  if (exStyle & WS_EX_APPWINDOW) return true;
  return !(exStyle & WS_EX_TOOLWINDOW) && !GetWindow(h, GW_OWNER);
}

std::string Win32Windows::Title(WindowId w) {
  const HWND h = ToHwnd(w);
  if (!h) return {};
  const int length = GetWindowTextLengthW(h);
  if (length <= 0) return {};
  std::wstring text(std::size_t(length) + 1, L'\0');
  const int n = GetWindowTextW(h, text.data(), length + 1);
  text.resize(n > 0 ? std::size_t(n) : 0);
  return NarrowToUtf8(text);
}

std::string Win32Windows::ClassName(WindowId w) {
  const HWND h = ToHwnd(w);
  if (!h) return {};
  wchar_t name[257] = {};  // class names are at most 256 characters
  const int n = GetClassNameW(h, name, 257);
  return n > 0 ? NarrowToUtf8(std::wstring(name, std::size_t(n))) : std::string();
}

bool Win32Windows::GetRect(WindowId w, Rect& rect) {
  return RectOnScreen(ToHwnd(w), CurrentVirtualScreen(), rect);
}

bool Win32Windows::VisibleFrame(WindowId w, Rect& frame) {
  // One look at the virtual screen for both rectangles.
  const VirtualScreen screen = CurrentVirtualScreen();
  Rect outer;
  if (!RectOnScreen(ToHwnd(w), screen, outer)) return false;
  frame = outer;
  RECT r;
  if (!ExtendedFrame(ToHwnd(w), r)) return true;
  // Both in physical pixels (the process is per-monitor aware). Never more than the rectangle.
  const Rect shown{std::max(outer.left, std::int32_t(r.left - screen.left)),
                   std::max(outer.top, std::int32_t(r.top - screen.top)),
                   std::min(outer.right, std::int32_t(r.right - screen.left)),
                   std::min(outer.bottom, std::int32_t(r.bottom - screen.top))};
  if (shown.right > shown.left && shown.bottom > shown.top) frame = shown;
  return true;
}

bool Win32Windows::IsClickThrough(WindowId w) {
  const HWND h = ToHwnd(w);
  return h && ClickThrough(GetAncestor(h, GA_ROOT));
}

WindowId Win32Windows::Parent(WindowId w) {
  const HWND h = ToHwnd(w);
  if (!h) return kNoWindow;
  const HWND parent = GetAncestor(h, GA_PARENT);
  if (!parent || parent == GetDesktopWindow()) return kNoWindow;
  return ToWindowId(parent);
}

WindowId Win32Windows::WindowAtPoint(Point p) {
  const VirtualScreen screen = CurrentVirtualScreen();
  const POINT at{p.x + screen.left, p.y + screen.top};
  HWND h = WindowFromPoint(at);
  // Windows may hit a window the compositor cloaks, which shows nothing and takes no click
  // there; the window that shows at the point is then the one under the point.
  if (h && h != GetDesktopWindow()) {
    const HWND top = GetAncestor(h, GA_ROOT);
    if (IsCloaked(top) || ClickThrough(top)) h = TopLevelAt(at);
  }
  if (!h || h == GetDesktopWindow()) return kNoWindow;
  // WindowFromPoint stops at a window that says it is transparent there (a static control) or
  // at a disabled one; go down to the deepest visible child that holds the point.
  for (int depth = 0; depth < 64; ++depth) {
    POINT inside = at;
    ScreenToClient(h, &inside);
    const HWND child = ChildWindowFromPointEx(h, inside, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    if (!child || child == h) break;
    h = child;
  }
  return ToWindowId(h);
}

WindowId Win32Windows::Foreground() {
  return ToWindowId(GetForegroundWindow());
}

void Win32Windows::Activate(WindowId w) {
  const HWND h = Live(w);
  if (!h) return;
  // On top of the others first: activation alone leaves the order to the system (Wine keeps
  // it), and a refused activation still raises the window where the rules allow that.
  BringWindowToTop(h);
  if (SetForegroundWindow(h) && GetForegroundWindow() == h) return;
  const HWND front = GetForegroundWindow();
  const DWORD frontThread = front ? GetWindowThreadProcessId(front, nullptr) : 0;
  const DWORD thisThread = GetCurrentThreadId();
  const bool joined =
      frontThread && frontThread != thisThread && AttachThreadInput(thisThread, frontThread, TRUE);
  BringWindowToTop(h);
  SetForegroundWindow(h);
  if (joined) AttachThreadInput(thisThread, frontThread, FALSE);
}

bool Win32Windows::ActivateChecked(WindowId w) {
  Activate(w);
  // Activate asked whether it exists; a window gone since has no top-level window.
  const HWND top = GetAncestor(ToHwnd(w), GA_ROOT);
  return top && GetForegroundWindow() == top;
}

bool Win32Windows::TakesOurInput(WindowId w) {
  const std::uint32_t process = ProcessOf(w);
  if (process == 0) return true;
  if (!ownIntegrity_) ownIntegrity_ = OwnIntegrity();
  return InputReaches(*ownIntegrity_, ReadProcessIntegrity(process));
}

WindowId Win32Windows::Root() {
  return ToWindowId(GetDesktopWindow());
}

bool Win32Windows::IsOwnWindow(WindowId w) {
  const std::uint32_t process = ProcessOf(w);
  return process != 0 && process == GetCurrentProcessId();
}

bool Win32Windows::HasOwnOrClassWindow(const std::string& title, const std::string& className) {
  const DWORD self = GetCurrentProcessId();
  {
    const std::lock_guard<std::mutex> lock(listedMutex_);
    std::unordered_map<WindowId, std::uint32_t> listed;
    bool found = false;
    for (WindowId w : TopLevelWindows()) {
      const auto known = listedProcess_.find(w);
      const std::uint32_t process = known != listedProcess_.end() ? known->second : ProcessOf(w);
      // A window gone before it was asked about (0) is asked again should it be listed again.
      if (process != 0) listed.emplace(w, process);
      if (!found && process == self && Title(w) == title) found = true;
    }
    listedProcess_ = std::move(listed);
    if (found) return true;
  }
  const std::wstring wideClass = WidenPath(className);
  HWND after = nullptr;
  // FindWindowExW matches class names without regard to case; the class is compared as
  // ClassName gives it. Bounded, as a list that changes meanwhile could lead it in a circle.
  for (int n = 0; n < 1024; ++n) {
    after = FindWindowExW(nullptr, after, wideClass.c_str(), nullptr);
    if (!after) break;
    const WindowId w = ToWindowId(after);
    if (ClassName(w) == className && Title(w) == title) return true;
  }
  return false;
}

std::uint32_t Win32Windows::ProcessOf(WindowId w) {
  const HWND h = ToHwnd(w);
  DWORD process = 0;
  return h && GetWindowThreadProcessId(h, &process) ? static_cast<std::uint32_t>(process) : 0;
}

std::string Win32Windows::ProgramName(WindowId w) {
  const std::uint32_t process = ProcessOf(w);
  if (process == 0) return {};
  // The limited query is granted also for processes of a higher integrity level.
  const KernelHandle handle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
  if (!handle) return {};
  std::wstring path(32768, L'\0');
  DWORD size = static_cast<DWORD>(path.size());
  if (!QueryFullProcessImageNameW(handle.get(), 0, path.data(), &size)) return {};
  path.resize(size);
  std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
  for (wchar_t& c : name)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  if (name.size() > 4 && name.compare(name.size() - 4, 4, L".exe") == 0)
    name.resize(name.size() - 4);
  return NarrowToUtf8(name);
}

}  // namespace kelvora::win32

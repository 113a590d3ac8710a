#include <windows.h>
#include <windowsx.h>

#include <cstdio>
#include <cstring>
#include <optional>

#include "table/app/BrowserPage.h"
#include "table/app/NativeWindow.h"

namespace marivo::app {

namespace {

constexpr wchar_t kClassName[] = L"MarivoTable";
// Chromium's top-level frame class, for the window standing in for a browser.
constexpr wchar_t kBrowserClassName[] = L"Chrome_WidgetWin_1";
constexpr wchar_t kTitle[] = L"Marivo";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;

// Per-monitor dpi awareness (v2): the client area is counted in the screen's own pixels, so the
// system never stretches the frames. The manifest asks for the same; a system without the call
// (before Windows 10) keeps what the manifest gave, and a second request is refused quietly.
void MakeDpiAware() {
  using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (!user32) return;
  const FARPROC proc = GetProcAddress(user32, "SetProcessDpiAwarenessContext");
  if (!proc) return;
  const auto set = reinterpret_cast<SetContext>(reinterpret_cast<void (*)()>(proc));
  set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
}

// The window's state between messages.
struct WindowState {
  GameHost* host = nullptr;
  int width = kMinWindowWidth;
  int height = kMinWindowHeight;
  kelvora::DibImagePtr frame;  // the client area's picture, as last drawn
  bool pressed = false;        // the left button went down in the window
  bool tracking = false;       // the mouse's leaving is reported
  std::optional<BrowserPage> page;  // standing in for a browser: the page's scale and zoom
};

// The screen's device scale where the window is: its dpi over 96, as a browser takes it.
double DeviceScaleOf(HWND window) {
  using GetDpi = UINT(WINAPI*)(HWND);
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  const FARPROC proc = user32 ? GetProcAddress(user32, "GetDpiForWindow") : nullptr;
  UINT dpi = 0;
  if (proc && window) dpi = reinterpret_cast<GetDpi>(reinterpret_cast<void (*)()>(proc))(window);
  if (dpi == 0) {
    const HDC screen = GetDC(nullptr);
    dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
  }
  return dpi > 0 ? dpi / 96.0 : 1.0;
}

// The game-area point under a client-area point.
AreaPoint ToArea(const WindowState& s, LPARAM lParam) {
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  return s.page ? s.page->ToArea(x, y) : WindowToArea(x, y);
}

// The zoom key a browser takes from this key down with Control held (main keys and keypad).
std::optional<ZoomKey> ZoomKeyOf(WPARAM key) {
  if (!(GetKeyState(VK_CONTROL) & 0x8000)) return std::nullopt;
  switch (key) {
    case '0':
    case VK_NUMPAD0:
      return ZoomKey::kReset;
    case VK_OEM_MINUS:
    case VK_SUBTRACT:
      return ZoomKey::kOut;
    case VK_OEM_PLUS:
    case VK_ADD:
      return ZoomKey::kIn;
    default:
      return std::nullopt;
  }
}

void RenderFrame(WindowState& s) {
  const View view = s.host->CurrentView();
  kelvora::DibImagePtr frame =
      s.page ? s.page->Render(view, s.width, s.height)
             : RenderWindow(view, s.width, s.height, kWindowAreaX, kWindowAreaY);
  if (frame) s.frame = std::move(frame);
}

// The frame is drawn anew and shown at once.
void Redraw(HWND window, WindowState& s) {
  RenderFrame(s);
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
}

void Paint(HWND window, const WindowState& s) {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(window, &paint);
  if (s.frame) {
    // The picture's header is a BITMAPINFOHEADER and its rows lie bottom row first, as a
    // device-independent bitmap's: it goes to the screen as it is, one pixel for one.
    BITMAPINFO info{};
    std::memcpy(&info.bmiHeader, &s.frame->Header(), sizeof info.bmiHeader);
    const int w = s.frame->Width(), h = s.frame->Height();
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0,
                      static_cast<UINT>(h), s.frame->PixelRow(0), &info, DIB_RGB_COLORS);
  }
  EndPaint(window, &paint);
}

// The smallest client area: the table's smallest window, or a browser's of that page size.
SIZE MinimumClientSize(const WindowState& s) {
  if (s.page) return {s.page->WindowWidth(), s.page->WindowHeight()};
  return {kMinWindowWidth, kMinWindowHeight};
}

// The outer size that gives a client area of the smallest size.
SIZE MinimumOuterSize(HWND window, const WindowState& s) {
  RECT outer{}, client{};
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  const SIZE least = MinimumClientSize(s);
  return {least.cx + (outer.right - outer.left) - client.right,
          least.cy + (outer.bottom - outer.top) - client.bottom};
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return DefWindowProcW(window, message, wParam, lParam);
  }
  auto* s = reinterpret_cast<WindowState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!s) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // every pixel comes from the frame
    case WM_PAINT:
      Paint(window, *s);
      return 0;
    case WM_SIZE: {
      const int w = LOWORD(lParam), h = HIWORD(lParam);
      if (wParam != SIZE_MINIMIZED && w > 0 && h > 0 && (w != s->width || h != s->height)) {
        s->width = w;
        s->height = h;
        Redraw(window, *s);
      }
      return 0;
    }
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      const SIZE least = MinimumOuterSize(window, *s);
      info->ptMinTrackSize = {least.cx, least.cy};
      return 0;
    }
    case WM_LBUTTONDOWN:
      s->pressed = true;
      SetCapture(window);  // the release comes here wherever it happens
      return 0;
    case WM_LBUTTONUP:
      if (s->pressed) {
        s->pressed = false;
        ReleaseCapture();
        s->host->Click(ToArea(*s, lParam));
        Redraw(window, *s);
      }
      return 0;
    case WM_CAPTURECHANGED:
      s->pressed = false;
      return 0;
    case WM_MOUSEMOVE:
      if (!s->tracking) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window, 0};
        s->tracking = TrackMouseEvent(&track) != FALSE;
      }
      if (s->host->Hover(ToArea(*s, lParam))) Redraw(window, *s);
      return 0;
    case WM_MOUSELEAVE:
      s->tracking = false;
      if (s->host->Hover(kMouseGone)) Redraw(window, *s);
      return 0;
    case WM_KEYDOWN:
      if (s->page) {
        if (const std::optional<ZoomKey> key = ZoomKeyOf(wParam)) {
          if (s->page->Press(*key)) Redraw(window, *s);
          return 0;
        }
      }
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_DPICHANGED:
      // Moved to a monitor of another scale: the page is drawn at the new one, the zoom kept.
      if (s->page) {
        s->page->SetDeviceScale(HIWORD(wParam) / 96.0);
        Redraw(window, *s);
      }
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// The window class, registered once per process.
bool RegisterTableClass(HINSTANCE instance, const wchar_t* name) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = name;
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

int RunWindow(GameHost& host, const WindowOptions& options) {
  MakeDpiAware();
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  const wchar_t* className = options.browser ? kBrowserClassName : kClassName;
  if (!RegisterTableClass(instance, className)) {
    std::fprintf(stderr, "marivo-table: cannot register the window class\n");
    return 1;
  }
  WindowState s;
  s.host = &host;
  if (options.browser) {
    // A browser's window on this screen: the table's smallest page at the screen's scale.
    s.page.emplace(DeviceScaleOf(nullptr), options.smooth);
    s.width = s.page->WindowWidth();
    s.height = s.page->WindowHeight();
  }
  RenderFrame(s);
  RECT outer{0, 0, s.width, s.height};
  AdjustWindowRectEx(&outer, kStyle, FALSE, 0);
  const HWND window = CreateWindowExW(0, className, kTitle, kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                      outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                      nullptr, instance, &s);
  if (!window) {
    std::fprintf(stderr, "marivo-table: cannot make the window\n");
    return 1;
  }
  if (s.page) {
    // The monitor the window opened on may have a scale of its own.
    s.page->SetDeviceScale(DeviceScaleOf(window));
    s.width = s.page->WindowWidth();
    s.height = s.page->WindowHeight();
    RenderFrame(s);
  }
  // The frame's thickness depends on the screen's dpi and the theme: the client area is made
  // exactly the smallest size whatever the system added around it.
  RECT client{};
  GetClientRect(window, &client);
  if (client.right != s.width || client.bottom != s.height) {
    RECT now{};
    GetWindowRect(window, &now);
    SetWindowPos(window, nullptr, 0, 0, now.right - now.left + s.width - client.right,
                 now.bottom - now.top + s.height - client.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);

  MSG msg;
  BOOL got;
  while ((got = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // The window's state outlives the window: WM_DESTROY has come and gone.
  return got < 0 ? 1 : static_cast<int>(msg.wParam);
}

}  // namespace marivo::app

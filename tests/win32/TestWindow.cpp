#include "tests/win32/TestWindow.h"

#include <memory>

#include "platform/WideText.h"
#include "platform/win32/VirtualScreen.h"

namespace kelvora::testing {

namespace {

struct WindowState {
  std::vector<Press> presses;
};

void PaintPattern(HWND hwnd) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  RECT client;
  GetClientRect(hwnd, &client);
  const int w = client.right, h = client.bottom;
  if (w > 0 && h > 0) {
    const std::size_t stride = (std::size_t(w) * 3 + 3) & ~std::size_t(3);
    std::vector<std::uint8_t> rows(stride * std::size_t(h));
    for (int y = 0; y < h; ++y) {
      std::uint8_t* row = rows.data() + stride * std::size_t(y);
      for (int x = 0; x < w; ++x) {
        const Bgr c = PatternAt(x, y);
        row[3 * x] = c.blue;
        row[3 * x + 1] = c.green;
        row[3 * x + 2] = c.red;
      }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, w, h, 0, 0, 0, h, rows.data(), &info, DIB_RGB_COLORS);
  }
  EndPaint(hwnd, &paint);
}

LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<WindowState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new WindowState));
      break;
    case WM_NCDESTROY:
      delete state;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      break;
    case WM_PAINT:
      PaintPattern(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers everything
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      if (state) {
        state->presses.push_back(Press{message == WM_LBUTTONDOWN,
                                       static_cast<short>(LOWORD(lParam)),
                                       static_cast<short>(HIWORD(lParam))});
      }
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_ACTIVATE;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

Bgr PatternAt(int x, int y) {
  return Bgr{static_cast<std::uint8_t>(x * 5 + y), static_cast<std::uint8_t>(y * 3 + 40),
             static_cast<std::uint8_t>((x ^ y) + 17)};
}

const wchar_t* TestWindow::ClassName() {
  static const wchar_t* name = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = L"KelvoraTestPattern";
    RegisterClassExW(&wc);
    return L"KelvoraTestPattern";
  }();
  return name;
}

TestWindow::TestWindow(const WindowLook& look) {
  hwnd_ = CreateWindowExW(look.exStyle, ClassName(), WidenPath(look.title).c_str(), look.style,
                          look.x, look.y, look.width, look.height, look.parent, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
  if (hwnd_ && (look.style & WS_VISIBLE)) UpdateWindow(hwnd_);
}

TestWindow::~TestWindow() {
  Destroy();
}

void TestWindow::Destroy() {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
  hwnd_ = nullptr;
}

WindowId TestWindow::Id() const {
  return static_cast<WindowId>(reinterpret_cast<std::uintptr_t>(hwnd_));
}

Point TestWindow::ClientOrigin() const {
  POINT p{0, 0};
  ClientToScreen(hwnd_, &p);
  const win32::VirtualScreen screen = win32::CurrentVirtualScreen();
  return {p.x - screen.left, p.y - screen.top};
}

const std::vector<Press>& TestWindow::Presses() const {
  static const std::vector<Press> none;
  const auto* state = reinterpret_cast<WindowState*>(GetWindowLongPtrW(hwnd_, GWLP_USERDATA));
  return state ? state->presses : none;
}

bool PumpUntil(const std::function<bool()>& done) {
  const ULONGLONG deadline = GetTickCount64() + 10000;
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (done()) return true;
    if (GetTickCount64() >= deadline) return done();
    Sleep(5);
  }
}

}  // namespace kelvora::testing

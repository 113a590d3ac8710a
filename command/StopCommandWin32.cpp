// The stop command through a message-only window of Kelvora's own class. Every Kelvora on the
// desktop has one; the command finds them by their class and sends each one message, which
// the window answers once it has counted the stop; a window that does not answer in time gets
// the stop posted, to take once its program goes on. The window works with whatever message
// loop runs on its thread; TakeStops also lets the stop in, for a thread that runs none.
#include <windows.h>

#include "command/StopCommand.h"

namespace kelvora {

namespace {

// The request (with its check value in wParam) and the answer that says it was taken.
constexpr UINT kStopMessage = WM_APP + 0x53;
constexpr WPARAM kStopAsk = 0x4B53544F;
constexpr LRESULT kStopTaken = 0x4B4F4B21;

constexpr const char* kUserClass = "KelvoraStopCommand";

std::wstring Wide(const std::string& ascii) {
  return std::wstring(ascii.begin(), ascii.end());
}

LRESULT CALLBACK StopWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kStopMessage && wParam == kStopAsk) {
    if (auto* stops = reinterpret_cast<int*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
      ++*stops;
      return kStopTaken;
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

StopPlace UserStopPlace() {
  return {kUserClass, {}};
}

StopSent SendStop(const StopPlace& place, std::chrono::milliseconds patience) {
  StopSent sent;
  if (place.name.empty()) {
    sent.error = place.error.empty() ? "no place to look" : place.error;
    return sent;
  }
  const std::wstring windowClass = Wide(place.name);
  HWND after = nullptr;
  while (HWND window = FindWindowExW(HWND_MESSAGE, after, windowClass.c_str(), nullptr)) {
    after = window;
    ++sent.listening;
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutW(window, kStopMessage, kStopAsk, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                            static_cast<UINT>(patience.count()), &answer) != 0) {
      if (static_cast<LRESULT>(answer) == kStopTaken) ++sent.taken;
    } else if (IsWindow(window)) {
      // It hangs: the stop is left in its queue, to land once it goes on.
      PostMessageW(window, kStopMessage, kStopAsk, 0);
    }
  }
  return sent;
}

struct StopListener::Impl {
  HWND window = nullptr;
  int stops = 0;
  ~Impl() {
    if (window) DestroyWindow(window);
  }
};

StopListener::StopListener(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
StopListener::~StopListener() = default;

StopListener::Opened StopListener::Open(const StopPlace& place, std::chrono::milliseconds) {
  if (place.name.empty())
    return {nullptr, place.error.empty() ? "no place to listen" : place.error};
  const std::wstring windowClass = Wide(place.name);
  HINSTANCE module = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = StopWindowProc;
  wc.hInstance = module;
  wc.lpszClassName = windowClass.c_str();
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    return {nullptr,
            "no window class for the stop command (error " + std::to_string(GetLastError()) + ")"};
  auto impl = std::make_unique<Impl>();
  impl->window = CreateWindowExW(0, windowClass.c_str(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 module, nullptr);
  if (!impl->window)
    return {nullptr,
            "no window for the stop command (error " + std::to_string(GetLastError()) + ")"};
  SetWindowLongPtrW(impl->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&impl->stops));
  // A stop from a program of lower integrity (a hot-key tool while Kelvora runs elevated) is
  // let in: a stop is all this message can do.
  ChangeWindowMessageFilterEx(impl->window, kStopMessage, MSGFLT_ALLOW, nullptr);
  return {std::unique_ptr<StopListener>(new StopListener(std::move(impl))), {}};
}

int StopListener::TakeStops() {
  // A stop sent now is let in; one left in the queue by a command that stopped waiting is
  // taken from there (the program's own loop would dispatch it as well).
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  while (PeekMessageW(&msg, impl_->window, kStopMessage, kStopMessage, PM_REMOVE))
    DispatchMessageW(&msg);
  const int taken = impl_->stops;
  impl_->stops = 0;
  return taken;
}

}  // namespace kelvora

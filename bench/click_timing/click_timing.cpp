// kelvora-click-timing: how long a click of auto-play really holds the button and keeps the
// cursor away, on Windows' desktop (run under Wine on Xvfb, or on a Windows PC). Clicks a window
// of its own through ClickInRect, as move execution does (restore delay 20 ms), and stamps each
// event on its way to SendInput with the performance counter: the hold is button down to button
// up, the restore delay button up to the move back, the cursor away the first move to the move
// back. Once with the system's timer resolution as it is, once with Kelvora's fine-timer hold.
//   kelvora-click-timing [CLICKS]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "input/Mouse.h"
#include "platform/FineTimer.h"
#include "platform/Platform.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/Win32Windows.h"

namespace kelvora {
namespace {

using Clock = std::chrono::steady_clock;

// The desktop's input with a time stamp on every event sent.
class StampedInput : public InputService {
 public:
  struct Event {
    bool move;
    bool down;
    Clock::time_point at;
  };
  explicit StampedInput(InputService& real) : real_(real) {}
  void MoveCursor(std::int32_t x, std::int32_t y) override {
    events.push_back({true, false, Clock::now()});
    real_.MoveCursor(x, y);
  }
  void SendButton(MouseButton button, bool down) override {
    events.push_back({false, down, Clock::now()});
    real_.SendButton(button, down);
  }
  void SendKey(Key key, bool down) override { real_.SendKey(key, down); }
  Point CursorPos() override { return real_.CursorPos(); }
  bool IsButtonDown(MouseButton physical) override { return real_.IsButtonDown(physical); }
  bool IsKeyDown(Key key) override { return real_.IsKeyDown(key); }
  bool ButtonsSwapped() override { return real_.ButtonsSwapped(); }

  std::vector<Event> events;

 private:
  InputService& real_;
};

struct Spread {
  double min = 0, median = 0, max = 0;
};

Spread SpreadOf(std::vector<double> ms) {
  if (ms.empty()) return {};
  std::sort(ms.begin(), ms.end());
  return {ms.front(), ms[ms.size() / 2], ms.back()};
}

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void PumpFor(DWORD ms) {
  const DWORD start = GetTickCount();
  MSG msg;
  do {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(1);
  } while (GetTickCount() - start < ms);
}

// Clicks the window `clicks` times; false when a click was not pressed.
bool Measure(const char* label, WindowId window, StampedInput& input, int clicks) {
  std::vector<double> hold, restore, away, sleep1;
  for (int i = 0; i < clicks; ++i) {
    input.events.clear();
    if (!ClickInRect(window, 20, 20, 180, 130, true, 20, 0)) {
      std::fprintf(stderr, "%s: click %d was not pressed (the window covered or the cursor held)\n",
                   label, i);
      return false;
    }
    const auto& e = input.events;
    if (e.size() != 4 || !e[0].move || e[1].move || !e[1].down || e[2].move || e[2].down ||
        !e[3].move) {
      std::fprintf(stderr, "%s: click %d sent %zu events out of order\n", label, i, e.size());
      return false;
    }
    hold.push_back(Ms(e[2].at - e[1].at));
    restore.push_back(Ms(e[3].at - e[2].at));
    away.push_back(Ms(e[3].at - e[0].at));
    const auto t0 = Clock::now();
    ThePlatform().clock->Sleep(1);
    sleep1.push_back(Ms(Clock::now() - t0));
    PumpFor(5);
  }
  const Spread h = SpreadOf(hold), r = SpreadOf(restore), a = SpreadOf(away), s = SpreadOf(sleep1);
  std::printf(
      "%-13s clicks %d  hold %.1f / %.1f / %.1f ms  restore %.1f / %.1f / %.1f ms  "
      "away %.1f / %.1f / %.1f ms  Sleep(1) %.2f / %.2f / %.2f ms  (min / median / max)\n",
      label, clicks, h.min, h.median, h.max, r.min, r.median, r.max, a.min, a.median, a.max, s.min,
      s.median, s.max);
  return true;
}

int Run(int clicks) {
  MakeProcessDpiAware();
  auto desktop = Win32Desktop::Open();
  if (!desktop) {
    std::fprintf(stderr, "kelvora-click-timing: no interactive desktop\n");
    return 1;
  }
  StampedInput input(desktop->Input());
  Platform platform = desktop->AsPlatform();
  platform.input = &input;
  SetPlatform(platform);
  WNDCLASSW type{};
  type.lpfnWndProc = DefWindowProcW;
  type.hInstance = GetModuleHandleW(nullptr);
  type.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  type.lpszClassName = L"KelvoraClickTiming";
  RegisterClassW(&type);
  HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, type.lpszClassName, L"kelvora click timing",
                              WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, nullptr, nullptr,
                              type.hInstance, nullptr);
  if (!hwnd) {
    std::fprintf(stderr, "kelvora-click-timing: no window\n");
    return 1;
  }
  SetForegroundWindow(hwnd);
  PumpFor(500);
  const WindowId window = win32::ToWindowId(hwnd);
  bool ok = Measure("system timer", window, input, clicks);
  if (ok) {
    const FineTimerHold fine;
    ok = Measure("fine timer", window, input, clicks);
  }
  DestroyWindow(hwnd);
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace kelvora

int main(int argc, char** argv) {
  const int clicks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  return kelvora::Run(clicks);
}

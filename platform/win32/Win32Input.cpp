#include "platform/win32/Win32Input.h"

#include <windows.h>

#include "platform/win32/VirtualScreen.h"

namespace kelvora::win32 {

namespace {

void SendMouse(LONG dx, LONG dy, DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = dx;
  input.mi.dy = dy;
  input.mi.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}

}  // namespace

unsigned short VirtualKeyOf(Key key) {
  switch (key) {
    case Key::Control:
      return VK_CONTROL;
    case Key::Zero:
      return '0';
    case Key::Minus:
      return VK_OEM_MINUS;
    case Key::Grave:
      return VK_OEM_3;  // the key left of 1 on a US keyboard: ` and ~
  }
  return 0;
}

void Win32Input::MoveCursor(std::int32_t x, std::int32_t y) {
  const VirtualScreen screen = CurrentVirtualScreen();
  if (screen.width <= 0 || screen.height <= 0) return;
  SendMouse(AbsoluteInputValue(x, screen.width), AbsoluteInputValue(y, screen.height),
            MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK);
}

void Win32Input::SendButton(MouseButton button, bool down) {
  const bool left = button == MouseButton::Left;
  const DWORD flags = left ? (down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP)
                           : (down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP);
  SendMouse(0, 0, flags);
}

void Win32Input::SendKey(Key key, bool down) {
  const WORD vk = VirtualKeyOf(key);
  if (!vk) return;
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  // The scan code too: programs that read the key's place (a browser's key codes) see it.
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &input, sizeof input);
}

Point Win32Input::CursorPos() {
  POINT p;
  if (!GetCursorPos(&p)) return {};
  const VirtualScreen screen = CurrentVirtualScreen();
  return {p.x - screen.left, p.y - screen.top};
}

bool Win32Input::IsButtonDown(MouseButton physical) {
  return GetAsyncKeyState(physical == MouseButton::Left ? VK_LBUTTON : VK_RBUTTON) & 0x8000;
}

bool Win32Input::IsKeyDown(Key key) {
  const int vk = VirtualKeyOf(key);  // VK_CONTROL: either Ctrl key
  return vk && (GetAsyncKeyState(vk) & 0x8000);
}

bool Win32Input::ButtonsSwapped() {
  return GetSystemMetrics(SM_SWAPBUTTON) != 0;
}

}  // namespace kelvora::win32

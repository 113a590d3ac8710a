#include "platform/win32/Win32Desktop.h"

#include "platform/win32/VirtualScreen.h"
#include "platform/win32/Win32Input.h"
#include "platform/win32/Win32Screen.h"
#include "platform/win32/Win32Windows.h"

namespace kelvora {

Win32Desktop::Win32Desktop() = default;
Win32Desktop::~Win32Desktop() = default;

std::unique_ptr<Win32Desktop> Win32Desktop::Open() {
  const win32::VirtualScreen screen = win32::CurrentVirtualScreen();
  if (screen.width <= 0 || screen.height <= 0) return nullptr;
  std::unique_ptr<Win32Desktop> desktop(new Win32Desktop());
  desktop->windows_ = std::make_unique<win32::Win32Windows>();
  desktop->screen_ = std::make_unique<win32::Win32Screen>();
  desktop->input_ = std::make_unique<win32::Win32Input>();
  return desktop;
}

WindowService& Win32Desktop::Windows() {
  return *windows_;
}
ScreenService& Win32Desktop::Screen() {
  return *screen_;
}
InputService& Win32Desktop::Input() {
  return *input_;
}
Win32System& Win32Desktop::System() {
  return system_;
}

Platform Win32Desktop::AsPlatform() {
  return {windows_.get(), screen_.get(), input_.get(), &clock_, &random_, &events_, &system_};
}

}  // namespace kelvora

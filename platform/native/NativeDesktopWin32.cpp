#include <windows.h>

#include <cstdio>

#include "platform/native/NativeDesktop.h"
#include "platform/win32/Win32Desktop.h"

namespace kelvora {

namespace {

class Win32NativeDesktop final : public NativeDesktop {
 public:
  explicit Win32NativeDesktop(std::unique_ptr<Win32Desktop> desktop)
      : desktop_(std::move(desktop)) {}

  Platform AsPlatform() override { return desktop_->AsPlatform(); }
  const char* ToolkitDisplay() const override { return "win32"; }

 private:
  std::unique_ptr<Win32Desktop> desktop_;
};

}  // namespace

std::unique_ptr<NativeDesktop> NativeDesktop::Open(std::string& error) {
  // The manifest makes every program per-monitor dpi aware; this only covers a program
  // started without it (copied without its resources, or run by a test).
  MakeProcessDpiAware();
  auto desktop = Win32Desktop::Open();
  if (!desktop) {
    error = "no interactive desktop: start it in the user's own session";
    return nullptr;
  }
  return std::make_unique<Win32NativeDesktop>(std::move(desktop));
}

std::unique_ptr<SystemService> MakeNativeSystem() {
  return std::make_unique<Win32System>();
}

void UseCallersConsole() {
  // Output the caller redirected (a file, a pipe) is used as it is; a stream with no handle,
  // as in a program started from a console with nothing redirected, is pointed at that console.
  const bool out = GetStdHandle(STD_OUTPUT_HANDLE) != nullptr;
  const bool err = GetStdHandle(STD_ERROR_HANDLE) != nullptr;
  if ((out && err) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
  FILE* stream = nullptr;
  if (!out) _wfreopen_s(&stream, L"CONOUT$", L"w", stdout);
  if (!err) _wfreopen_s(&stream, L"CONOUT$", L"w", stderr);
}

void PrepareToolkitForDesktop(const NativeDesktop&) {}

}  // namespace kelvora

#include "platform/wayland/WaylandDesktop.h"

#include "platform/wayland/WaylandInput.h"
#include "platform/wayland/WaylandScreen.h"
#include "platform/wayland/WaylandWindows.h"

namespace kelvora {

WaylandDesktop::WaylandDesktop(std::unique_ptr<WaylandBackend> backend, ClockService* clock)
    : backend_(std::move(backend)),
      windows_(std::make_unique<wayland::WaylandWindows>(*backend_)),
      screen_(std::make_unique<wayland::WaylandScreen>(*backend_)),
      input_(std::make_unique<wayland::WaylandInput>(*backend_, clock)) {}

// Services go before the backend they use.
WaylandDesktop::~WaylandDesktop() {
  input_.reset();
  screen_.reset();
  windows_.reset();
  backend_.reset();
}

WindowService& WaylandDesktop::Windows() {
  return *windows_;
}
ScreenService& WaylandDesktop::Screen() {
  return *screen_;
}
InputService& WaylandDesktop::Input() {
  return *input_;
}

Platform WaylandDesktop::AsPlatform() {
  return {windows_.get(), screen_.get(), input_.get(), &clock_, &random_, &events_, &system_};
}

void WaylandDesktop::SetToolkitButtons(std::function<bool(MouseButton)> held) {
  input_->SetToolkitButtons(std::move(held));
}

}  // namespace kelvora

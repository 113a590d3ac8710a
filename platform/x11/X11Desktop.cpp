#include "platform/x11/X11Desktop.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Input.h"
#include "platform/x11/X11Screen.h"
#include "platform/x11/X11Windows.h"

namespace kelvora {

X11Desktop::X11Desktop() = default;

// Services go before the connection they use.
X11Desktop::~X11Desktop() {
  input_.reset();
  screen_.reset();
  windows_.reset();
  connection_.reset();
}

std::unique_ptr<X11Desktop> X11Desktop::Open(const char* display) {
  auto connection = x11::X11Connection::Open(display);
  if (!connection) return nullptr;
  std::unique_ptr<X11Desktop> desktop(new X11Desktop());
  desktop->connection_ = std::move(connection);
  desktop->windows_ = std::make_unique<x11::X11Windows>(*desktop->connection_);
  desktop->screen_ = std::make_unique<x11::X11Screen>(*desktop->connection_, true);
  desktop->input_ = std::make_unique<x11::X11Input>(*desktop->connection_);
  return desktop;
}

WindowService& X11Desktop::Windows() {
  return *windows_;
}
ScreenService& X11Desktop::Screen() {
  return *screen_;
}
InputService& X11Desktop::Input() {
  return *input_;
}

Platform X11Desktop::AsPlatform() {
  return {windows_.get(), screen_.get(), input_.get(), &clock_, &random_, &events_, &system_};
}

const std::string& X11Desktop::DisplayName() const {
  return connection_->Name();
}
bool X11Desktop::ConnectionLost() const {
  return connection_->Lost();
}
void X11Desktop::SetUseShm(bool on) {
  screen_->SetUseShm(on);
}
bool X11Desktop::UsingShm() const {
  return screen_->UsingShm();
}
bool X11Desktop::HasXTest() const {
  return input_->HasXTest();
}

}  // namespace kelvora

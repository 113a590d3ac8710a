#pragma once
// Kelvora on a wlroots compositor (sway and its kin): the output's picture through screencopy,
// clicks through one virtual pointer and keys through one virtual keyboard, both kept for the
// backend's life (a compositor may ignore devices that come and go), and the front window's
// title and app id through foreign toplevel where offered. Includes no Wayland header.
#include <memory>
#include <string>

#include "platform/wayland/WaylandBackend.h"

namespace kelvora {

// Connects to the compositor of WAYLAND_DISPLAY (or of display: a socket name in
// XDG_RUNTIME_DIR, or an absolute path) and opens the backend; nullptr with error set when no
// compositor answers or it offers no screencopy or no virtual pointer.
std::unique_ptr<WaylandBackend> OpenWlrBackend(std::string& error, const std::string& display = {});

}  // namespace kelvora

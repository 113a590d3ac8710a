#pragma once
// The Linux native desktop's Wayland side (NativeDesktopX11.cpp picks it): the desktop portal's
// remote desktop with the sound of sound/, realised in NativeWaylandPortal.cpp, or, in a build
// without PipeWire, NativeWaylandMissing.cpp, which says so.
#include <memory>
#include <string>

#include "platform/native/NativeDesktop.h"

namespace kelvora {

// nullptr, with a line for the user in `error`, when there is no portal to reach.
std::unique_ptr<NativeDesktop> OpenWaylandDesktop(std::string& error);

}  // namespace kelvora

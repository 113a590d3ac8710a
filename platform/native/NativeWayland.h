#pragma once
// The Linux native desktop's Wayland side (NativeDesktopX11.cpp picks it), with the sound of
// sound/: the wlroots compositors' own protocols where the compositor offers them (sway and its
// kin: no dialog to answer), else the desktop portal's remote desktop (GNOME, KDE). Realised in
// NativeWaylandPortal.cpp, or, in a build without PipeWire, NativeWaylandMissing.cpp, which
// says so; the wlroots side in NativeWlr.cpp, or NativeWlrMissing.cpp in a build without it.
#include <memory>
#include <string>

#include "platform/native/NativeDesktop.h"
#include "platform/wayland/WaylandBackend.h"

namespace kelvora {

// nullptr, with a line for the user in `error`, when neither the compositor's protocols nor a
// portal can be reached.
std::unique_ptr<NativeDesktop> OpenWaylandDesktop(std::string& error);

// The session's compositor through the wlroots protocols (screencopy, virtual pointer and
// keyboard); nullptr, with the reason in `why`, when it offers them not (or the build has them
// not).
std::unique_ptr<WaylandBackend> OpenWlrDesktopBackend(std::string& why);

}  // namespace kelvora

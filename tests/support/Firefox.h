#pragma once
// The one way tests start Firefox: a fresh profile of the test's own whose prefs fix the device
// scale and keep the browser off the network (no first-run or welcome pages, no telemetry,
// studies or updates, no safe-browsing lists, every connection to anything but the loopback
// address sent to a closed loopback port), colours unmanaged, one window at (0, 0).
#include <string>
#include <vector>

namespace kelvora::testing {

inline constexpr const char* kFirefox = "/usr/bin/firefox-esr";

// Whether the Firefox program is installed.
bool FirefoxAvailable();
// Writes profileDir/user.js for a device scale (device pixels per CSS pixel); false when it
// cannot be written. A profile already there keeps what the browser stored in it (the page
// zoom of each site, as a player's profile does).
bool WriteFirefoxProfile(const std::string& profileDir, double deviceScale);
// Its command line: that profile, no remote control of another instance, the page.
std::vector<std::string> FirefoxArgs(const std::string& url, const std::string& profileDir);
// The environment it runs in: no crash reporter, X11 only, or Wayland only (a native Wayland
// client of the desktop in WAYLAND_DISPLAY).
std::vector<std::string> FirefoxEnv(bool wayland = false);

}  // namespace kelvora::testing

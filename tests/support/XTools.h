#pragma once
// The desktop as the X command-line tools see it (xdotool, xwininfo, xprop, on DISPLAY): what a
// person would type to find a window, read its place and move it.
#include <optional>
#include <string>
#include <vector>

namespace kelvora::testing {

// Runs a shell command; its standard output, and its exit status when asked.
std::string Shell(const std::string& command, int* status = nullptr);

// The window ids in a listing of one decimal id per line.
std::vector<unsigned long> WindowIds(const std::string& listing);

// Visible windows whose title matches the regular expression, from xdotool.
std::vector<unsigned long> FindWindowsByTitle(const std::string& titleRegex);
// Visible windows whose class name matches the regular expression, from xdotool.
std::vector<unsigned long> FindWindowsByClass(const std::string& classRegex);

// A client window's place on the screen, from xwininfo.
struct WindowBox {
  int x = 0, y = 0, width = 0, height = 0;
  bool viewable = false;
};
std::optional<WindowBox> WindowGeometry(unsigned long id);

// Moves a top-level window so that its client area starts near (x, y).
void MoveWindow(unsigned long id, int x, int y);

// The X resources programs read when they connect to DISPLAY (the root window's
// RESOURCE_MANAGER, as xrdb sets them; e.g. "Xft.dpi: 144\n" for large text) while in scope;
// none after. Empty: nothing is set.
class ScopedXResources {
 public:
  explicit ScopedXResources(const std::string& resources);
  ~ScopedXResources();
  ScopedXResources(const ScopedXResources&) = delete;
  ScopedXResources& operator=(const ScopedXResources&) = delete;

 private:
  bool set_ = false;
};

}  // namespace kelvora::testing

/*
 * Runs command-line tools through the shell and turns their text output into window ids and
 * geometry. Shell() is the one path to a process; the finders feed its output to WindowIds(), and
 * WindowGeometry() searches it for labels. Error output of the window queries is dropped, so a
 * failed query shows up as an empty or missing result.
 */
#include "tests/support/XTools.h"

#include <sys/wait.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace kelvora::testing {

std::string Shell(const std::string& command, int* status) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) {
    if (status) *status = -1;
    return out;
  }
  char buf[4096];
  size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // pclose() waits for the shell and returns a wait status, not an exit code. Death by a signal is
  // reported as -1.
  const int rc = pclose(p);
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

// Lines that do not start with a digit are skipped, so stray messages do not make stoul throw.
std::vector<unsigned long> WindowIds(const std::string& listing) {
  std::vector<unsigned long> ids;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
      ids.push_back(std::stoul(line));
  return ids;
}

std::vector<unsigned long> FindWindowsByTitle(const std::string& titleRegex) {
  // The expression is placed between single quotes, so it must not contain one itself.
  return WindowIds(Shell("xdotool search --onlyvisible --name '" + titleRegex + "' 2>/dev/null"));
}

std::vector<unsigned long> FindWindowsByClass(const std::string& classRegex) {
  return WindowIds(
      Shell("xdotool search --onlyvisible --classname '" + classRegex + "' 2>/dev/null"));
}

std::optional<WindowBox> WindowGeometry(unsigned long id) {
  const std::string info = Shell("xwininfo -id " + std::to_string(id) + " 2>/dev/null");
  if (info.empty()) return std::nullopt;
  WindowBox g;
  // Returns the number after a label, -1 when the label is missing. atoi skips the blanks and
  // stops at the line's end: "Width: 640" gives 640.
  auto field = [&](const std::string& name) {
    const auto at = info.find(name);
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + name.size());
  };
  g.x = field("Absolute upper-left X:");
  g.y = field("Absolute upper-left Y:");
  g.width = field("Width:");
  g.height = field("Height:");
  g.viewable = info.find("IsViewable") != std::string::npos;
  return g;
}

void MoveWindow(unsigned long id, int x, int y) {
  Shell("xdotool windowmove " + std::to_string(id) + " " + std::to_string(x) + " " +
        std::to_string(y) + " 2>/dev/null");
}

ScopedXResources::ScopedXResources(const std::string& resources) {
  if (resources.empty()) return;
  std::string quoted = "'";
  // A single quote cannot be escaped inside single quotes, so each one closes the string, adds an
  // escaped quote and reopens it: it's becomes 'it'\''s'.
  for (char c : resources) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  int status = -1;
  Shell("xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER " + quoted, &status);
  // The destructor removes the property only when xprop succeeded here. It does not bring back an
  // earlier value.
  set_ = status == 0;
}

ScopedXResources::~ScopedXResources() {
  if (set_) Shell("xprop -root -remove RESOURCE_MANAGER");
}

}  // namespace kelvora::testing

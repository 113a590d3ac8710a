// kelvora-wlr [DISPLAY]: the wlroots backend on its own. Reads commands from stdin, one a line
// (tools/wlr/WlrTool.h), and answers each on stdout; its virtual pointer and keyboard live until
// stdin ends, as a compositor wants its input devices to stay.
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/wayland/wlr/WlrBackend.h"
#include "tools/wlr/WlrTool.h"

int main(int argc, char** argv) {
  std::string error;
  const std::unique_ptr<kelvora::WaylandBackend> backend =
      kelvora::OpenWlrBackend(error, argc > 1 ? argv[1] : "");
  if (!backend) {
    std::fprintf(stderr, "kelvora-wlr: %s\n", error.c_str());
    return 1;
  }
  const kelvora::Point size = backend->MonitorSize();
  std::printf("ready %dx%d\n", size.x, size.y);
  std::fflush(stdout);
  for (std::string line; std::getline(std::cin, line);) {
    if (line.empty()) continue;
    std::printf("%s\n", kelvora::wlrtool::RunCommand(*backend, line).c_str());
    std::fflush(stdout);
  }
  return 0;
}

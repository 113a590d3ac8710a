// kelvora: the program a player starts. "kelvora --version" prints the version.
#include <wx/app.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/dialog/BaseTemplateApp.h"
#include "app/dialog/Version.h"
#include "platform/x11/X11Desktop.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("kelvora %s\n", kelvora::kProgramVersion);
    return 0;
  }
  if (argc > 1) {
    std::fprintf(stderr, "usage: kelvora [--version]\n");
    return 2;
  }
  // The program reads and drives an X desktop; the toolkit must use the same one.
  setenv("GDK_BACKEND", "x11", 1);
  // Nothing here draws with OpenGL. Left on, GDK opens the system's GL driver at start to
  // choose visuals (on a machine without a GPU, Mesa with LLVM: some 50 MB resident). A
  // setting of the user's own is kept.
  setenv("GDK_GL", "disable", 0);
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    // A Wayland session lets no program read or drive other windows; its X server (XWayland)
    // does, and it is reached through DISPLAY.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* session = std::getenv("XDG_SESSION_TYPE");
    if ((wayland && *wayland) || (session && std::strcmp(session, "wayland") == 0)) {
      std::fprintf(stderr,
                   "kelvora: needs an X11 display; this is a Wayland session without one: start "
                   "it with DISPLAY set (XWayland) or in an X11 session\n");
      return 1;
    }
  }
  auto desktop = kelvora::X11Desktop::Open(nullptr);
  if (!desktop) {
    std::fprintf(stderr, "kelvora: no X display: cannot connect to DISPLAY=\"%s\"\n",
                 display ? display : "");
    return 1;
  }
  wxApp::SetInstance(new kelvora::CBaseTemplateApp(std::move(desktop)));
  return wxEntry(argc, argv);
}

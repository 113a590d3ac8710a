// kelvora: the program a player starts. "kelvora --version" prints the version, "kelvora
// --stop" tells the running Kelvora to stop auto-play (for a key binding of the desktop's).
#include <wx/app.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/dialog/BaseTemplateApp.h"
#include "app/dialog/Version.h"
#include "command/StopCommand.h"
#include "platform/native/NativeDesktop.h"

int main(int argc, char** argv) {
  kelvora::UseCallersConsole();
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("kelvora %s\n", kelvora::kProgramVersion);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--stop") == 0) {
    const std::string said = kelvora::StopSentText(kelvora::SendStop(kelvora::UserStopPlace()));
    if (said.empty()) return 0;
    std::fprintf(stderr, "%s\n", said.c_str());
    return 1;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::printf(
        "usage: kelvora [--version | --stop | --help]\n"
        "Kelvora, the companion for Marivo: started without options it opens its window.\n"
        "  --stop     tell the running Kelvora to stop auto-play at once (for a key binding)\n"
        "  --version  print the version\n"
        "  --help     print this text\n");
    return 0;
  }
  if (argc > 1) {
    std::fprintf(stderr, "usage: kelvora [--version | --stop | --help]\n");
    return 2;
  }
  std::string error;
  auto desktop = kelvora::NativeDesktop::Open(error);
  if (!desktop) {
    std::fprintf(stderr, "kelvora: %s\n", error.c_str());
    return 1;
  }
  kelvora::PrepareToolkitForDesktop(*desktop);
  wxApp::SetInstance(new kelvora::CBaseTemplateApp(std::move(desktop)));
  return wxEntry(argc, argv);
}

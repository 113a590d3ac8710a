// kelvora: the program a player starts. "kelvora --version" prints the version.
#include <wx/app.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/dialog/BaseTemplateApp.h"
#include "app/dialog/Version.h"
#include "platform/native/NativeDesktop.h"

int main(int argc, char** argv) {
  kelvora::UseCallersConsole();
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("kelvora %s\n", kelvora::kProgramVersion);
    return 0;
  }
  if (argc > 1) {
    std::fprintf(stderr, "usage: kelvora [--version]\n");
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

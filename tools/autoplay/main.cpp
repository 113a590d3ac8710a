// kelvora-autoplay [--games N] [--minutes M] [--speed S]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/AutoPlayLoop.h"
#include "platform/Platform.h"
#include "platform/native/NativeDesktop.h"
#include "settings/Settings.h"

namespace {
int Usage() {
  std::fprintf(stderr, "usage: kelvora-autoplay [--games N] [--minutes M] [--speed 1..10]\n");
  return 2;
}
// Parses a whole decimal number within lo..hi. The empty text is refused separately, because
// strtol would give 0 for it with nothing left over. "12x" fails since end stops at the x. out is
// written only on success.
bool ParseInt(const char* text, int lo, int hi, int& out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!text[0] || *end || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  kelvora::AutoPlayOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    int v = 0;
    // Each option takes a value, so a last argument standing alone is a usage error.
    if (i + 1 >= argc) return Usage();
    if (arg == "--games" && ParseInt(argv[++i], 0, 1000000, v)) {
      options.games = v;
    } else if (arg == "--minutes" && ParseInt(argv[++i], 0, 100000, v)) {
      options.maxMs = static_cast<std::uint32_t>(v) * 60000u;
    } else if (arg == "--speed" && ParseInt(argv[++i], 1, 10, v)) {
      options.speed = v;
    } else {
      return Usage();
    }
  }
  std::string error;
  auto desktop = kelvora::NativeDesktop::Open(error);
  if (!desktop) {
    std::fprintf(stderr, "kelvora-autoplay: %s\n", error.c_str());
    return 1;
  }
  // RunAutoPlay works on the installed platform, so this must come first; desktop stays alive
  // until main returns.
  kelvora::SetPlatform(desktop->AsPlatform());
  kelvora::SeedRandomFromClock();
  kelvora::LoadSettings();
  const auto result = kelvora::RunAutoPlay(options, [](const std::string& line) {
    std::printf("%s\n", line.c_str());
    // Without the flush, a pipe or a file would get the lines only in blocks.
    std::fflush(stdout);
  });
  std::printf("stopped: %s; %d games, %d tokens, high score %d, %d decisions played\n",
              result.stopReason.c_str(), result.games, result.tokens, result.highScore,
              result.moves);
  // A finished run exits with 0 whatever its stop reason.
  return 0;
}

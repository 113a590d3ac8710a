// kelvora-bench-table-shot OUT.bmp: the window capture Kelvora takes of the Marivo table in
// Chromium, written as a BMP for the matching benchmarks. Starts its own Xvfb (1024 x 768) with
// openbox, `marivo-table serve` (seed 12) on a loopback port and Chromium with the test
// harness's arguments (a 1024 x 768 window at 100 % zoom), plays the game by the rules up to a
// table with cards in the row, waits until Kelvora's area search finds the table, captures the
// browser's window as the search does and stops everything it started.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "bench/TablePlay.h"
#include "platform/x11/X11Desktop.h"
#include "screen/Capture.h"
#include "screen/GameScreen.h"
#include "tests/support/Chromium.h"
#include "tests/support/Process.h"
#include "tests/support/TableState.h"
#include "tests/support/XvfbServer.h"

namespace {

using namespace std::chrono_literals;
namespace kt = kelvora::testing;

constexpr std::uint32_t kSeed = 12;

int Fail(const std::string& why) {
  std::fprintf(stderr, "kelvora-bench-table-shot: %s\n", why.c_str());
  return 1;
}

kelvora::WindowId BrowserWindow() {
  kelvora::WindowService& ws = *kelvora::ThePlatform().windows;
  for (kelvora::WindowId w : ws.TopLevelWindows())
    if (ws.Title(w).find("Marivo") != std::string::npos &&
        ws.ClassName(w).find("Chromium") != std::string::npos)
      return w;
  return kelvora::kNoWindow;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return Fail("usage: kelvora-bench-table-shot OUT.bmp");
  if (!kt::ChromiumAvailable()) return Fail("chromium is not installed");
  kt::XvfbServer x({.width = 1024, .height = 768, .windowManager = true});
  if (!x.Ok()) return Fail("Xvfb: " + x.Error());
  auto desktop = kelvora::X11Desktop::Open(x.DisplayName().c_str());
  if (!desktop) return Fail("cannot open " + x.DisplayName());
  kelvora::ScopedPlatform scoped(desktop->AsPlatform());

  kt::Child server({MARIVO_TABLE_BIN, "serve", "--port", "0", "--seed", std::to_string(kSeed)});
  const int port = kt::ReadServedPort(server);
  if (port <= 0) return Fail("marivo-table serve did not start");
  if (!kelvora::bench::PlayToTable(port, kSeed))
    return Fail("the game never reached a table with cards");

  const auto profile =
      std::filesystem::temp_directory_path() / ("kelvora_table_shot_" + std::to_string(::getpid()));
  int status = 0;
  {
    kt::Child chromium(kt::ChromiumArgs("http://127.0.0.1:" + std::to_string(port) + "/",
                                        profile.string(), 1024, 768),
                       {"DISPLAY=" + x.DisplayName()});
    kelvora::WindowId browser = kelvora::kNoWindow;
    if (!kt::WaitFor([&] { return (browser = BrowserWindow()) != kelvora::kNoWindow; }, 60s)) {
      status = Fail("no Chromium window with the table's page");
    } else {
      kelvora::ThePlatform().windows->Activate(browser);
      kelvora::ResetScreenState();
      kelvora::GameScreen screen;
      const bool found = kt::WaitFor(
          [&] {
            if (screen.FindGameArea() &&
                kelvora::TheScreenState().screenKind == kelvora::kScreenTable)
              return true;
            std::this_thread::sleep_for(100ms);
            return false;
          },
          30s);
      if (!found) {
        status = Fail("Kelvora never found the table in the browser");
      } else {
        // Let the page settle, then take the capture the area search takes.
        std::this_thread::sleep_for(1s);
        kelvora::CaptureGameWindow(screen.GameWindow());
        if (!kelvora::SaveBitmapFile(kelvora::TheCaptureState().windowCapture.get(), argv[1]))
          status = Fail(std::string("cannot write ") + argv[1]);
      }
      kelvora::ResetScreenState();
      kelvora::TheCaptureState() = kelvora::CaptureState{};
    }
    chromium.Stop();
  }
  std::error_code ignored;  // a browser child may still be writing; leftovers are harmless
  std::filesystem::remove_all(profile, ignored);
  return status;
}

#pragma once
// Kelvora watched on a headless GNOME desktop, as the Wayland end-to-end test, the Wayland demo
// and the Wayland benchmark stage it: the desktop (GnomeHeadless) with the test's own hand and
// eyes (MutterRemote, MutterScreen), a kelvora of its own native on Wayland whose consent
// dialog is answered, one native Wayland browser at a time, and Kelvora's window as the
// screenshots show it. Library `kelvora_wayland_stage`.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "image/DibImage.h"
#include "platform/Types.h"
#include "tests/support/GnomeHeadless.h"
#include "tests/support/KelvoraProcess.h"
#include "tests/support/MutterRemote.h"
#include "tests/support/MutterScreen.h"
#include "tests/support/TempDir.h"

namespace kelvora::testing {

// The settings a player would choose to watch it play: fastest pace, game after game with no
// time limit, the hint always shown, no sound, no news from outside the machine.
inline constexpr const char* kWatchSettings =
    "[SPEED]\nPlaySpeed:=1\n"
    "[GENERAL]\nAlwaysHint:=1\nMinimizeToTray:=0\nAlwaysOnTop:=1\n"
    "[AUTO-PLAY]\nAlwaysPlayAgain:=1\nPlayTime:=6\n"
    "[SOUND]\nPlaySoundOnStart:=0\nPlaySoundOnStart2:=0\n"
    "[WEB]\nMakerSite:=http://127.0.0.1:9\n";

enum class WaylandBrowser { kChromium, kFirefox };

struct WaylandStageOptions {
  int width = 1600;
  int height = 1200;
  // Screenshots and logs go here (the parts' logs in <artifacts>/gnome/).
  std::string artifacts;
  // Kelvora's "Orvanti.ini".
  std::string settings = kWatchSettings;
};

class WaylandStage {
 public:
  explicit WaylandStage(const WaylandStageOptions& options);
  ~WaylandStage();
  WaylandStage(const WaylandStage&) = delete;
  WaylandStage& operator=(const WaylandStage&) = delete;

  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  GnomeHeadless& Desktop() { return gnome_; }
  MutterRemote& Remote() { return *remote_; }
  MutterScreen& Screen() { return *screen_; }
  // Seconds since the stage began.
  double Seconds() const;
  // A PNG of the monitor as <artifacts>/<name>.png.
  bool Shot(const std::string& name);

  // A fresh kelvora from a folder of its own with the stage's settings, native on the desktop
  // (its consent dialog still to be answered); null when it did not start.
  std::unique_ptr<KelvoraProcess> StartKelvora();
  // Kelvora's skin on the screen (its window may take a moment to show).
  std::optional<Point> FindKelvora(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // The stage's own kelvora: started, sharing granted in its dialog, its window found; false
  // with the reason in Error().
  bool KelvoraSharing();
  KelvoraProcess* Kelvora() { return kelvora_.get(); }
  Point Skin() const { return skin_; }
  // The last lines the stage's kelvora wrote, for a failure report.
  std::string LogTail(std::size_t lines = 12) const;

  // A browser showing url as a native Wayland client, the one running before stopped.
  bool StartBrowser(WaylandBrowser kind, const std::string& url, int width = 900, int height = 760);
  void StopBrowser();
  pid_t BrowserPid() const { return browser_; }

  // Kelvora's display panel now, one pixel in four each way.
  std::vector<std::uint32_t> PanelNow();
  // Waits until the panel shows a hint: neither the bare skin nor `before`.
  bool HintShown(const std::vector<std::uint32_t>& before, std::chrono::milliseconds timeout);
  // Whether the Play Hint button shows the picture of resource id: its disabled one exactly
  // while auto-play runs.
  bool PlayHintShows(int id);
  // AutoPlay clicked with the test's own hand until auto-play shows on; false when it did not.
  bool PressAutoPlay();

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  WaylandStageOptions options_;
  TempDir dir_{"kelvora-wayland"};
  GnomeHeadless gnome_;
  std::unique_ptr<MutterRemote> remote_;
  std::unique_ptr<MutterScreen> screen_;
  std::unique_ptr<KelvoraProcess> kelvora_;
  Point skin_;
  pid_t browser_ = -1;
  std::string error_;
};

// A display panel's pixels from a shot and the skin's place, and how many of two such differ.
std::vector<std::uint32_t> PanelPixels(const DibImage& shot, Point skin);
int DifferingPixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);

}  // namespace kelvora::testing

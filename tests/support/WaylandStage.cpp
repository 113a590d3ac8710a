#include "tests/support/WaylandStage.h"

#include <filesystem>
#include <thread>

#include "tests/support/Chromium.h"
#include "tests/support/ConsentDialog.h"
#include "tests/support/Firefox.h"
#include "tests/support/Process.h"
#include "tests/support/ProgramLook.h"
#include "tests/support/XvfbServer.h"
#include "ui/DibWx.h"
#include "ui/SkinLayout.h"

namespace kelvora::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::vector<std::uint32_t> PanelPixels(const DibImage& shot, Point skin) {
  std::vector<std::uint32_t> pixels;
  for (int y = 11; y < 188; y += 4)
    for (int x = 8; x < 220; x += 4) {
      const int px = skin.x + x, py = skin.y + y;
      if (px >= shot.Width() || py >= shot.Height()) {
        pixels.push_back(0xFFFFFFFF);
        continue;
      }
      const std::uint8_t* p = shot.TopRow(py) + 3 * px;
      pixels.push_back(static_cast<std::uint32_t>(p[2] << 16 | p[1] << 8 | p[0]));
    }
  return pixels;
}

int DifferingPixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

WaylandStage::WaylandStage(const WaylandStageOptions& options)
    : options_(options),
      gnome_({.width = options.width,
              .height = options.height,
              .logDir = options.artifacts + "/gnome"}) {
  std::error_code ignored;
  fs::create_directories(options_.artifacts, ignored);
  if (!gnome_.Ok()) {
    error_ = "the desktop did not come up: " + gnome_.Error();
    return;
  }
  remote_ = std::make_unique<MutterRemote>(gnome_);
  if (!remote_->Ok()) {
    error_ = "no remote desktop of the test's own: " + remote_->Error();
    return;
  }
  screen_ = std::make_unique<MutterScreen>(gnome_, remote_->Node());
  if (!screen_->Ok()) error_ = "no screen cast of the test's own: " + screen_->Error();
}

WaylandStage::~WaylandStage() {
  StopBrowser();
  kelvora_.reset();
}

double WaylandStage::Seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

bool WaylandStage::Shot(const std::string& name) {
  return screen_ && screen_->Screenshot(options_.artifacts + "/" + name + ".png");
}

std::unique_ptr<KelvoraProcess> WaylandStage::StartKelvora() {
  auto program = std::make_unique<KelvoraProcess>();
  if (!program->Ok()) return nullptr;
  program->WriteIni(options_.settings);
  if (!program->Launch(gnome_.Env(), {.env = {"XDG_CONFIG_HOME=" + program->File("config")}}))
    return nullptr;
  return program;
}

std::optional<Point> WaylandStage::FindKelvora(std::chrono::milliseconds timeout) {
  std::optional<Point> at;
  WaitFor(
      [&] {
        const DibImagePtr shot = screen_->Shot();
        return shot && (at = FindSkin(*shot)).has_value();
      },
      timeout);
  return at;
}

bool WaylandStage::KelvoraSharing() {
  if (kelvora_) return true;
  kelvora_ = StartKelvora();
  if (!kelvora_) {
    error_ = "kelvora did not start";
    return false;
  }
  std::string why;
  const bool granted = AnswerConsentDialog(*remote_, *screen_, true, 30s, &why);
  Shot("kelvora-wayland-granted");
  if (!granted) {
    error_ = "the consent dialog: " + why + LogTail();
    return false;
  }
  const std::optional<Point> at = FindKelvora();
  if (!at) {
    error_ = "Kelvora's window is not on the screen" + LogTail();
    return false;
  }
  skin_ = *at;
  return true;
}

std::string WaylandStage::LogTail(std::size_t lines) const {
  if (!kelvora_) return "";
  std::vector<std::string> all;
  const std::string said = kelvora_->Said();
  for (std::size_t at = 0; at < said.size();) {
    const std::size_t end = said.find('\n', at);
    all.push_back(said.substr(at, end - at));
    at = end == std::string::npos ? said.size() : end + 1;
  }
  std::string tail;
  for (std::size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i)
    tail += "\n  " + all[i];
  return tail.empty() ? "\nKelvora wrote nothing" : "\nKelvora's output ends:" + tail;
}

bool WaylandStage::StartBrowser(WaylandBrowser kind, const std::string& url, int width,
                                int height) {
  StopBrowser();
  std::vector<std::string> args, env;
  if (kind == WaylandBrowser::kChromium) {
    args = ChromiumArgs(url, dir_.File("chromium"), width, height);
    args.push_back("--ozone-platform=wayland");
  } else {
    if (!WriteFirefoxProfile(dir_.File("firefox"), 1.0)) return false;
    args = FirefoxArgs(url, dir_.File("firefox"));
    // Its window's size, which Wayland leaves to the client.
    args.insert(args.end() - 1,
                {"--width", std::to_string(width), "--height", std::to_string(height)});
    env = FirefoxEnv(true);
    env.push_back("HOME=" + dir_.File("home"));
    std::error_code ignored;
    fs::create_directories(dir_.File("home"), ignored);
  }
  const std::string log = options_.artifacts +
                          (kind == WaylandBrowser::kChromium ? "/chromium" : "/firefox") +
                          "-wayland.log";
  browser_ = gnome_.Spawn(args, env, log);
  return browser_ > 0;
}

void WaylandStage::StopBrowser() {
  if (browser_ > 0) StopProcess(browser_);
  browser_ = -1;
}

std::vector<std::uint32_t> WaylandStage::PanelNow() {
  const DibImagePtr shot = screen_->Shot();
  return shot ? PanelPixels(*shot, skin_) : std::vector<std::uint32_t>{};
}

bool WaylandStage::HintShown(const std::vector<std::uint32_t>& before,
                             std::chrono::milliseconds timeout) {
  const DibImagePtr skin = LoadResourcePicture(kSkinBitmap);
  if (!skin) return false;
  const std::vector<std::uint32_t> bare = PanelPixels(*skin, {0, 0});
  return WaitFor(
      [&] {
        const std::vector<std::uint32_t> now = PanelNow();
        return DifferingPixels(now, bare) > 20 && DifferingPixels(now, before) > 20;
      },
      timeout);
}

bool WaylandStage::PlayHintShows(int id) {
  const DibImagePtr shot = screen_->Shot();
  const Point at = SkinButtonAt(kIdPlayHint);
  return shot && ShowsPicture(*shot, id, skin_.x + at.x, skin_.y + at.y);
}

bool WaylandStage::PressAutoPlay() {
  const Rect button = SkinButtonRect(kIdAutoPlay);
  const Point press{skin_.x + (button.left + button.right) / 2,
                    skin_.y + (button.top + button.bottom) / 2};
  const auto looksOn = [&] { return PlayHintShows(kPlayHintBitmaps.disabled); };
  // Clicked again only while auto-play still looks off: a second click on a late answer would
  // turn it off again.
  for (int attempt = 0; attempt < 6; ++attempt) {
    if (attempt > 0 && looksOn()) return true;
    if (!remote_->Click(press.x, press.y)) return false;
    if (WaitFor(looksOn, 4s)) return true;
  }
  return looksOn();
}

}  // namespace kelvora::testing

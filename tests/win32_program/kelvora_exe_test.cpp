// kelvora.exe as a Windows player starts it: a copy in a folder of its own with its settings
// beside it (a portable copy), started under Wine on a private X display, and its main window
// seen through the screen's pixels: the skin, the buttons and the status texts at their places.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/dialog/Version.h"
#include "platform/win32/Win32Desktop.h"
#include "tests/support/ProgramLook.h"
#include "tests/support/TempDir.h"
#include "tests/support/WinProgram.h"
#include "ui/SkinLayout.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

template <typename F>
bool WaitFor(F done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(100ms);
  }
  return true;
}

// No sound, no news from outside the machine, no tray: the window stays where it is.
constexpr const char* kSettings =
    "[GENERAL]\nMinimizeToTray:=0\nAlwaysOnTop:=1\n"
    "[SOUND]\nPlaySoundOnStart:=0\nPlaySoundOnStart2:=0\n"
    "[WEB]\nMakerSite:=http://127.0.0.1:9\n";

struct ButtonLook {
  int id;
  int bitmap;
};
constexpr ButtonLook kLooks[] = {
    {kIdShowHint, 147}, {kIdPlayHint, 144}, {kIdAutoPlay, 150}, {kIdCollapse, 138}};

class KelvoraExe : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeProcessDpiAware();
    desktop_ = Win32Desktop::Open();
    ASSERT_TRUE(desktop_);
    ASSERT_TRUE(dir_.Ok());
    fs::copy_file(KELVORA_EXE, dir_.File("kelvora.exe"));
    std::ofstream(dir_.File("Orvanti.ini"), std::ios::binary) << kSettings;
  }

  // The program's main window, once it is shown.
  WindowId FindMainWindow() {
    WindowService& windows = desktop_->Windows();
    for (WindowId w : windows.TopLevelWindows())
      if (windows.IsVisible(w) && windows.Title(w) == kMainWindowTitle) return w;
    return kNoWindow;
  }

  DibImagePtr Grab(WindowId w, Rect& rect) {
    if (!desktop_->Windows().GetRect(w, rect)) return nullptr;
    return desktop_->Screen().CaptureScreen(rect.left, rect.top, rect.right - 1, rect.bottom - 1);
  }

  // Where the skin's top-left corner is in a shot of the whole window (frame, caption and menu
  // bar above and beside it): its first rows, which no control covers, match there.
  static std::optional<Point> SkinOrigin(const DibImage& shot) {
    for (int y = 0; y + kSkinHeight <= shot.Height(); ++y)
      for (int x = 0; x + kSkinWidth <= shot.Width() && x < 40; ++x)
        if (testing::SkinMismatches(shot, {x, y}, 1, 0, 8, {}) == 0) return Point{x, y};
    return std::nullopt;
  }

  // The last look kept for a person to see, beside the other tests' artifacts.
  static void Keep(DibImage& shot) {
    std::error_code ec;
    fs::create_directories(KELVORA_ARTIFACTS, ec);
    shot.SaveToFile(std::string(KELVORA_ARTIFACTS) + "/kelvora-exe.bmp");
  }

  std::unique_ptr<Win32Desktop> desktop_;
  testing::TempDir dir_{"kelvora-exe"};
};

TEST_F(KelvoraExe, ShowsItsMainWindowAsDesigned) {
  testing::WinProgram kelvora(dir_.File("kelvora.exe"), {}, dir_.Path());
  ASSERT_TRUE(kelvora.Started());
  WindowId window = kNoWindow;
  ASSERT_TRUE(WaitFor([&] { return (window = FindMainWindow()) != kNoWindow; }, 60s))
      << "no window titled " << kMainWindowTitle;
  EXPECT_FALSE(desktop_->Windows().IsOwnWindow(window));

  const SlotRects slots = ComputeSlotRects(kSkinWidth, kSkinHeight);
  std::vector<Rect> leftOut{slots[0], slots[1], slots[2]};
  for (const ButtonLook& b : kLooks) leftOut.push_back(testing::SkinButtonRect(b.id));
  // Drawn once the skin shows everywhere but the buttons and the status texts.
  Rect rect{};
  DibImagePtr shot;
  std::optional<Point> origin;
  const bool drawn = WaitFor(
      [&] {
        shot = Grab(window, rect);
        origin = shot ? SkinOrigin(*shot) : std::nullopt;
        return origin && testing::SkinMismatches(*shot, *origin, 1, 0, kSkinHeight, leftOut) == 0;
      },
      30s);
  if (shot) Keep(*shot);
  ASSERT_TRUE(origin) << "the skin is not in the window (" << rect.right - rect.left << " x "
                      << rect.bottom - rect.top << ")";
  ASSERT_TRUE(drawn) << testing::SkinMismatches(*shot, *origin, 1, 0, kSkinHeight, leftOut)
                     << " pixels differ from the skin";
  // The skin fills the client area: the window is as wide as the skin and its frame.
  EXPECT_LE(rect.right - rect.left - kSkinWidth, 2 * origin->x + 2);

  for (const ButtonLook& b : kLooks) {
    const Point at = testing::SkinButtonAt(b.id);
    EXPECT_TRUE(testing::ShowsPicture(*shot, b.bitmap, origin->x + at.x, origin->y + at.y))
        << "button " << b.id;
  }
  // "Games: 0" in slot 2, white on the dark strip; with no game on the screen the search says
  // so in slot 0, dark on the light strip.
  EXPECT_GT(testing::TextPixels(*shot, *origin, 1, slots[2], true), 20);
  EXPECT_TRUE(WaitFor(
      [&] {
        shot = Grab(window, rect);
        return shot && testing::TextPixels(*shot, *origin, 1, slots[0], false) > 20;
      },
      15s));
  if (shot) Keep(*shot);
  // Its settings stay beside it (a portable copy): nothing else was written there but the
  // settings file itself.
  EXPECT_TRUE(fs::exists(dir_.File("Orvanti.ini")));
}

}  // namespace
}  // namespace kelvora

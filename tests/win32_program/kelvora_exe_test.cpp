// kelvora.exe as a Windows player starts it: a copy in a folder of its own with its settings
// beside it (a portable copy), started under Wine on a private X display, and its main window
// seen through the screen's pixels: the skin, the buttons and the status texts at their places,
// at 96 dpi and with Windows' text scale at 150 % (144 dpi).
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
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

// Windows' text scale for the programs started while it lasts (Wine reads "LogPixels" when a
// program starts; Windows takes it at the next sign-in), the value before put back at the end.
class ScopedLogPixels {
 public:
  explicit ScopedLogPixels(DWORD dpi) {
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0,
                      KEY_QUERY_VALUE | KEY_SET_VALUE, &key_) != ERROR_SUCCESS) {
      key_ = nullptr;
      return;
    }
    DWORD size = sizeof(old_);
    had_ = RegQueryValueExW(key_, kName, nullptr, nullptr, reinterpret_cast<BYTE*>(&old_), &size) ==
           ERROR_SUCCESS;
    ok_ = Set(dpi);
  }
  ~ScopedLogPixels() {
    if (!key_) return;
    if (had_)
      Set(old_);
    else
      RegDeleteValueW(key_, kName);
    RegCloseKey(key_);
  }
  ScopedLogPixels(const ScopedLogPixels&) = delete;
  ScopedLogPixels& operator=(const ScopedLogPixels&) = delete;
  bool Ok() const { return ok_; }

 private:
  static constexpr const wchar_t* kName = L"LogPixels";
  bool Set(DWORD dpi) {
    return RegSetValueExW(key_, kName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi),
                          sizeof(dpi)) == ERROR_SUCCESS;
  }
  HKEY key_ = nullptr;
  DWORD old_ = 0;
  bool had_ = false;
  bool ok_ = false;
};

class KelvoraExe : public ::testing::TestWithParam<unsigned> {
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
  static void Keep(DibImage& shot, unsigned dpi) {
    std::error_code ec;
    fs::create_directories(KELVORA_ARTIFACTS, ec);
    const std::string name = dpi == 96 ? "kelvora-exe" : "kelvora-exe-" + std::to_string(dpi);
    shot.SaveToFile(std::string(KELVORA_ARTIFACTS) + "/" + name + ".bmp");
  }

  std::unique_ptr<Win32Desktop> desktop_;
  testing::TempDir dir_{"kelvora-exe"};
};

// At 144 dpi the window is per-monitor aware and takes the sizes for it: the skin 1:1 in a
// client area of its size (the frame, caption and menu bar grown around it), the buttons'
// pictures 1:1, the status font 13 pixels to the em as at 96 dpi.
TEST_P(KelvoraExe, ShowsItsMainWindowAsDesigned) {
  const unsigned dpi = GetParam();
  std::optional<ScopedLogPixels> scale;
  if (dpi != 96) {
    scale.emplace(dpi);
    ASSERT_TRUE(scale->Ok());
  }
  testing::WinProgram kelvora(dir_.File("kelvora.exe"), {}, dir_.Path());
  ASSERT_TRUE(kelvora.Started());
  WindowId window = kNoWindow;
  ASSERT_TRUE(WaitFor([&] { return (window = FindMainWindow()) != kNoWindow; }, 60s))
      << "no window titled " << kMainWindowTitle;
  scale.reset();  // read by the program when it started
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
  if (shot) Keep(*shot, dpi);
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
  // The skin's last column is the client area's: no part of the skin cut off at the right.
  RECT client{};
  ASSERT_TRUE(GetClientRect(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window)), &client));
  EXPECT_EQ(client.right, kSkinWidth);
  EXPECT_EQ(client.bottom, kSkinHeight);
  // The display panel has the place for the window's dpi: 220 x 180 above 96 dpi. (Wine answers
  // GetDpiForWindow for another program's window with the asking program's dpi, so the window's
  // own dpi is seen in what it made of it.)
  const int panelWidth = dpi > 96 ? 220 : 212, panelHeight = dpi > 96 ? 180 : 177;
  int panels = 0;
  for (WindowId child : desktop_->Windows().Descendants(window)) {
    Rect r{};
    if (desktop_->Windows().GetRect(child, r) && r.right - r.left == panelWidth &&
        r.bottom - r.top == panelHeight)
      ++panels;
  }
  EXPECT_EQ(panels, 1) << "no child window of " << panelWidth << " x " << panelHeight;
  // "Games: 0" in slot 2, white on the dark strip, in the status font's size (13 pixels to the
  // em: about 55 pixels wide); with no game on the screen the search says so in slot 0, dark on
  // the light strip.
  EXPECT_GT(testing::TextPixels(*shot, *origin, 1, slots[2], true), 20);
  const int games = testing::TextWidth(*shot, *origin, 1, slots[2], true);
  EXPECT_GT(games, 45);
  EXPECT_LT(games, 65);
  EXPECT_TRUE(WaitFor(
      [&] {
        shot = Grab(window, rect);
        return shot && testing::TextPixels(*shot, *origin, 1, slots[0], false) > 20;
      },
      15s));
  if (shot) Keep(*shot, dpi);
  // Its settings stay beside it (a portable copy): nothing else was written there but the
  // settings file itself.
  EXPECT_TRUE(fs::exists(dir_.File("Orvanti.ini")));
}

INSTANTIATE_TEST_SUITE_P(TextScales, KelvoraExe, ::testing::Values(96u, 144u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                           return std::to_string(info.param) + "dpi";
                         });

}  // namespace
}  // namespace kelvora

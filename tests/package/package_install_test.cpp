// The Debian package as a user meets it: made by cpack from this build, unpacked into a scratch
// root whose program folder the user may not write, and the installed kelvora run there by an
// ordinary user on a display of the test's own. An option changed through the Options menu is
// kept in the user's config folder and is in force after a restart.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbServer.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::AsOrdinaryUser;
using testing::Child;
using testing::Slurp;
using testing::TempDir;
using testing::WaitFor;
using testing::XvfbOptions;
using testing::XvfbServer;

constexpr const char* kTitle = "Kelvora 3.2 - Zentro version";
constexpr const char* kBinaries[] = {"kelvora", "kelvora-options", "kelvora-inspect",
                                     "marivo-table"};

// Runs a shell command; its standard output and error, and its exit status in *status.
std::string Sh(const std::string& command, int* status = nullptr,
               std::chrono::milliseconds timeout = 60s) {
  Child child({"sh", "-c", command + " 2>&1"});
  std::string out;
  const int code = child.Finish(&out, timeout);
  if (status) *status = code;
  return out;
}

// A PNG's width and height from its header.
std::optional<std::pair<int, int>> PngSize(const std::string& path) {
  const std::string bytes = Slurp(path);
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return std::nullopt;
  auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return static_cast<int>(v);
  };
  return std::make_pair(be32(16), be32(20));
}

// The package cpack makes of this build, unpacked into a root of the test's own.
class InstalledPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.Ok());
    // The ordinary user must reach the scratch folder.
    ASSERT_EQ(::chmod(scratch_.Path().c_str(), 0755), 0);
    int status = -1;
    const std::string out =
        Sh(std::string("'") + CPACK_BIN + "' -G DEB --config '" + KELVORA_BUILD_DIR +
               "/CPackConfig.cmake' -B '" + scratch_.Path("out") + "'",
           &status, 120s);
    ASSERT_EQ(status, 0) << out;
    for (const auto& entry : fs::directory_iterator(scratch_.Path("out")))
      if (entry.path().extension() == ".deb") deb_ = entry.path();
    ASSERT_FALSE(deb_.empty()) << out;
    root_ = scratch_.Path("root");
    const std::string unpacked = Sh("dpkg-deb -x '" + deb_ + "' '" + root_ + "'", &status);
    ASSERT_EQ(status, 0) << unpacked;
    // The program folder is the system's: nobody but root writes there.
    ASSERT_EQ(::chmod((root_ + "/usr/bin").c_str(), 0555), 0);
  }

  TempDir scratch_{"kelvora-package"};
  std::string deb_;
  std::string root_;
};

TEST_F(InstalledPackage, HoldsTheProgramsTheMenuEntryIconsAndManualPages) {
  std::vector<std::string> bin;
  for (const auto& entry : fs::directory_iterator(root_ + "/usr/bin"))
    bin.push_back(entry.path().filename());
  std::sort(bin.begin(), bin.end());
  EXPECT_EQ(bin, (std::vector<std::string>{"kelvora", "kelvora-inspect", "kelvora-options",
                                           "marivo-table"}));
  for (const char* program : kBinaries) {
    const std::string page = root_ + "/usr/share/man/man1/" + program + ".1.gz";
    int status = -1;
    const std::string text = Sh("zcat '" + page + "' | head -1", &status);
    EXPECT_EQ(status, 0) << page;
    EXPECT_EQ(text.rfind(".TH ", 0), 0u) << page << ": " << text;
  }

  const std::string desktop = root_ + "/usr/share/applications/kelvora.desktop";
  int status = -1;
  const std::string verdict = Sh("desktop-file-validate '" + desktop + "'", &status);
  EXPECT_EQ(status, 0) << verdict;
  EXPECT_EQ(verdict, "");
  const std::string entry = Slurp(desktop);
  EXPECT_NE(entry.find("\nExec=kelvora\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nIcon=kelvora\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nCategories=Game;"), std::string::npos) << entry;

  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::string n = std::to_string(size);
    const std::string png = root_ + "/usr/share/icons/hicolor/" + n + "x" + n + "/apps/kelvora.png";
    EXPECT_EQ(PngSize(png), std::make_pair(size, size)) << png;
  }
  // White is the icon's transparent colour: its white corner lets the desktop through, its red
  // middle does not.
  const std::string icon32 = root_ + "/usr/share/icons/hicolor/32x32/apps/kelvora.png";
  EXPECT_EQ(Sh("convert '" + icon32 + "' -format '%[fx:p{0,0}.a] %[fx:p{16,16}.a]' info:"), "0 1");

  // The dependencies were computed from the programs' libraries.
  const std::string depends = Sh("dpkg-deb -f '" + deb_ + "' Depends");
  for (const char* library : {"libwxgtk3.2", "libx11-6", "libxtst6", "libc6"})
    EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
  EXPECT_EQ(Sh("'" + root_ + "/usr/bin/kelvora' --version"), "kelvora 3.2\n");
}

// One Kelvora window on the display, found by its title.
struct Window {
  unsigned long id = 0;
  int x = 0, y = 0, width = 0, height = 0;
};

std::optional<Window> ViewableWindow(const std::string& title) {
  std::istringstream ids(Sh("xdotool search --name '" + title + "'"));
  for (unsigned long id = 0; ids >> id;) {
    const std::string info = Sh("xwininfo -id " + std::to_string(id));
    if (info.find("IsViewable") == std::string::npos) continue;
    Window w;
    w.id = id;
    auto field = [&](const std::string& name) {
      const auto at = info.find(name);
      return at == std::string::npos ? -1 : std::stoi(info.substr(at + name.size()));
    };
    w.x = field("Absolute upper-left X:");
    w.y = field("Absolute upper-left Y:");
    w.width = field("Width:");
    w.height = field("Height:");
    return w;
  }
  return std::nullopt;
}

bool StaysOnTop(const Window& w) {
  return Sh("xprop -id " + std::to_string(w.id) + " _NET_WM_STATE").find("_NET_WM_STATE_ABOVE") !=
         std::string::npos;
}

// True while the process shows a popup menu.
bool MenuShown(pid_t pid) {
  std::istringstream ids(Sh("xdotool search --onlyvisible --pid " + std::to_string(pid)));
  for (unsigned long id = 0; ids >> id;)
    if (Sh("xprop -id " + std::to_string(id) + " _NET_WM_WINDOW_TYPE").find("POPUP_MENU") !=
        std::string::npos)
      return true;
  return false;
}

void Click(int x, int y) {
  Sh("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

// True once the process has ended by itself (reaped here).
bool Ended(pid_t pid) {
  int status = 0;
  return ::waitpid(pid, &status, WNOHANG) == pid;
}

TEST_F(InstalledPackage, AnOptionChangedByAnOrdinaryUserIsKeptInTheConfigFolder) {
  XvfbServer server(XvfbOptions{.width = 1280, .height = 1024, .windowManager = true});
  ASSERT_TRUE(server.Ok()) << server.Error();
  testing::ScopedDisplayEnv display(server.DisplayName());

  const std::string home = scratch_.Path("home");
  ASSERT_TRUE(fs::create_directory(home));
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(home.c_str(), 65534, 65534), 0);
  }
  const std::string program = root_ + "/usr/bin/kelvora";
  const std::string config = home + "/.config/kelvora/";

  const bool ok = AsOrdinaryUser([&] {
    EXPECT_NE(::access((root_ + "/usr/bin").c_str(), W_OK), 0) << "the program folder is writable";
    const std::vector<std::string> env = {
        "HOME=" + home,
        "XDG_CONFIG_HOME=" + home + "/.config",
        "XDG_CACHE_HOME=" + home + "/.cache",
        "XDG_RUNTIME_DIR=" + home,
        "NO_AT_BRIDGE=1",
    };
    auto start = [&]() -> std::optional<std::pair<pid_t, Window>> {
      const pid_t pid = server.Spawn({program}, env, home + "/log.txt");
      std::optional<Window> w;
      if (pid > 0 && WaitFor([&] { return (w = ViewableWindow(kTitle)).has_value(); }, 20s))
        return std::make_pair(pid, *w);
      if (pid > 0) XvfbServer::StopProcess(pid);
      ADD_FAILURE() << "no window; the program said: " << Slurp(home + "/log.txt");
      return std::nullopt;
    };
    auto close = [&](pid_t pid, const Window& w) {
      Sh("xdotool windowactivate --sync " + std::to_string(w.id) + " key alt+F4");
      const bool ended = WaitFor([&] { return Ended(pid); }, 10s);
      EXPECT_TRUE(ended) << "the window's close box did not end the program";
      if (!ended) XvfbServer::StopProcess(pid);
    };

    // The news ticker's site on loopback, where nothing listens, so that nothing leaves the
    // machine; every other setting has its default (always on top).
    const std::string kelvoraConfig = config.substr(0, config.size() - 1);
    std::error_code error;
    fs::create_directories(kelvoraConfig, error);
    ::chmod((home + "/.config").c_str(), 0700);
    ::chmod(kelvoraConfig.c_str(), 0700);
    testing::WriteText(config + "Orvanti.ini", "[WEB]\nMakerSite:=http://127.0.0.1:9\n");
    auto first = start();
    if (!first) return false;
    const pid_t pid = first->first;
    const Window main = first->second;
    // The state is the window's from its first mapping on; the check after the restart relies
    // on that.
    EXPECT_TRUE(StaysOnTop(main)) << "on top by default, from the start";

    // Options > Program options, as the user opens it: the menu bar's first menu, its first item.
    Click(main.x + 20, main.y + 12);
    EXPECT_TRUE(WaitFor([&] { return MenuShown(pid); })) << "the Options menu did not open";
    Sh("xdotool key Down Return");
    std::optional<Window> dialog;
    EXPECT_TRUE(
        WaitFor([&] { return (dialog = ViewableWindow("Program options")).has_value(); }, 10s));
    if (!dialog) return false;
    // The dialog is laid out in dialog units on a 214 x 206 template: "Always on top" at (13, 16),
    // OK at (23, 185) sized 50 x 14.
    auto at = [&](int u, int v) {
      Click(dialog->x + u * dialog->width / 214, dialog->y + v * dialog->height / 206);
    };
    at(19, 21);
    at(48, 192);
    EXPECT_TRUE(WaitFor([&] { return !ViewableWindow("Program options"); }));
    EXPECT_TRUE(WaitFor([&] { return !StaysOnTop(main); })) << "OK applies the option at once";
    const std::string written = Slurp(config + "Orvanti.ini");
    EXPECT_NE(written.find("AlwaysOnTop:=0"), std::string::npos) << written;
    EXPECT_NE(written.find("MakerSite:=http://127.0.0.1:9"), std::string::npos) << written;
    close(pid, main);

    // After a restart the option still holds, read from the config folder.
    auto second = start();
    if (!second) return false;
    EXPECT_FALSE(StaysOnTop(second->second)) << "the option came back after a restart";
    EXPECT_EQ(Slurp(config + "Orvanti.ini"), written);
    close(second->first, second->second);
    return !::testing::Test::HasFailure();
  });
  EXPECT_TRUE(ok);

  // Nothing was written beside the installed programs.
  std::vector<std::string> bin;
  for (const auto& entry : fs::directory_iterator(root_ + "/usr/bin"))
    bin.push_back(entry.path().filename());
  EXPECT_EQ(bin.size(), std::size(kBinaries));
  struct stat st {};
  ASSERT_EQ(::stat(config.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "the config folder is the user's alone";
  if (::geteuid() == 0) {
    EXPECT_EQ(st.st_uid, 65534u);
  }
}

}  // namespace
}  // namespace kelvora

// The real program kelvora on a private Xvfb with openbox, started from a folder of its own
// with hostile files beside it, from a folder it may not write, with a maker's site that
// misbehaves, and with its X server killed under it. It must start (its window shows), end
// when its window is closed, and leave "Orvanti.ini" and "rank.bmp" as they were; when the
// server goes it ends with one line on stderr.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "image/DibImage.h"
#include "platform/x11/X11Desktop.h"
#include "screen/Capture.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/KelvoraProcess.h"
#include "tests/support/ProgramLook.h"
#include "tests/support/TempDir.h"
#include "tests/support/WebServer.h"
#include "tests/support/XvfbServer.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::Fingerprint;
using testing::KelvoraProcess;
using testing::kNoNewsIni;
using testing::Slurp;
using testing::TempDir;
using testing::WaitFor;
using testing::WriteText;
using testing::XvfbOptions;
using testing::XvfbServer;

struct FileCase {
  const char* name;
  std::function<void(const std::string& folder)> make;
};

const FileCase kFileCases[] = {
    {"IniIsAFolder",
     [](const std::string& d) {
       fs::remove(d + "Orvanti.ini");
       fs::create_directory(d + "Orvanti.ini");
     }},
    {"IniIsAPipe",
     [](const std::string& d) {
       fs::remove(d + "Orvanti.ini");
       ASSERT_TRUE(testing::MakePipe(d + "Orvanti.ini"));
     }},
    {"IniTorn",
     [](const std::string& d) { WriteText(d + "Orvanti.ini", testing::TornIni(kNoNewsIni)); }},
    {"IniBinary",
     [](const std::string& d) { WriteText(d + "Orvanti.ini", testing::BinaryIni(kNoNewsIni)); }},
    {"IniOfAHundredMegabytes",
     [](const std::string& d) {
       ASSERT_TRUE(testing::WriteHundredMegabyteIni(d + "Orvanti.ini", kNoNewsIni));
     }},
    {"RankCorrupt",
     [](const std::string& d) {
       WriteText(d + "rank.bmp", testing::CorruptBadge(testing::BadgeBmp(d + "scratch.bmp")));
     }},
    {"RankTruncated",
     [](const std::string& d) {
       WriteText(d + "rank.bmp", testing::TruncatedBadge(testing::BadgeBmp(d + "scratch.bmp")));
     }},
    {"RankHuge",
     [](const std::string& d) {
       ASSERT_TRUE(testing::WriteHugeBadge(d + "rank.bmp", testing::BadgeBmp(d + "scratch.bmp")));
     }},
    {"RankIsAPipe", [](const std::string& d) { ASSERT_TRUE(testing::MakePipe(d + "rank.bmp")); }},
};

// One display for the tests that keep their server.
class ProgramDisplay : public ::testing::Environment {
 public:
  void SetUp() override {
    server = std::make_unique<XvfbServer>(
        XvfbOptions{.width = 1024, .height = 768, .windowManager = true});
    if (server->Ok()) desktop = X11Desktop::Open(server->DisplayName().c_str());
  }
  void TearDown() override {
    desktop.reset();
    server.reset();
  }
  static inline std::unique_ptr<XvfbServer> server;
  // Its pixels.
  static inline std::unique_ptr<X11Desktop> desktop;
};
::testing::Environment* const kDisplay = ::testing::AddGlobalTestEnvironment(new ProgramDisplay);

class ProgramFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server().Ok()) << server().Error();
    ASSERT_TRUE(program_.Ok());
  }
  static XvfbServer& server() { return *ProgramDisplay::server; }
  KelvoraProcess program_;
};

class HostileFiles : public ProgramFaults, public ::testing::WithParamInterface<FileCase> {};

TEST_P(HostileFiles, StartsEndsAndLeavesTheFilesAsTheyWere) {
  program_.WriteIni(kNoNewsIni);
  GetParam().make(program_.Folder());
  if (HasFatalFailure()) return;
  const std::string ini = Fingerprint(program_.File("Orvanti.ini"));
  const std::string rank = Fingerprint(program_.File("rank.bmp"));

  ASSERT_TRUE(program_.Start(server())) << "no window; it said: " << program_.Said();
  program_.Close();
  EXPECT_EQ(program_.Ended(10s), 0) << "the close box did not end it; it said: " << program_.Said();
  EXPECT_EQ(Fingerprint(program_.File("Orvanti.ini")), ini);
  EXPECT_EQ(Fingerprint(program_.File("rank.bmp")), rank);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileFiles, ::testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every file under folder with a hash of its fingerprint, one a line.
std::string Tree(const std::string& folder) {
  std::string out;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    out += entry.path().string() + ": " +
           std::to_string(std::hash<std::string>{}(Fingerprint(entry.path().string()))) + "\n";
  return out;
}

bool StaysOnTop(unsigned long window) {
  return testing::Shell("xprop -id " + std::to_string(window) + " _NET_WM_STATE")
             .find("_NET_WM_STATE_ABOVE") != std::string::npos;
}

struct FolderCase {
  const char* name;
  // The program's folder, the config folder and the files read-only (and the program run as
  // user nobody when the test runs as root).
  bool readOnly;
};

class SettingsFolder : public ProgramFaults, public ::testing::WithParamInterface<FolderCase> {};

// "Always on top" unticked in the options dialog and OK. Where the folder may be written the
// option is saved and applied at once; where neither the program's folder nor the config
// folder may be written the save fails without a word, the settings are the file's again (still
// on top), nothing is written anywhere, and the program goes on and ends by its close box.
TEST_P(SettingsFolder, AnOptionChangedInTheDialog) {
  const bool readOnly = GetParam().readOnly;
  program_.WriteIni(std::string("[GENERAL]\nAlwaysOnTop:=1\n") + kNoNewsIni);
  WriteText(program_.File("rank.bmp"), testing::BadgeBmp(program_.File("rank.bmp")));
  const std::string home = program_.File("home"), config = home + "/.config";
  fs::create_directories(config);
  const auto readOnlyFolders = [&](fs::perm_options how) {
    for (const std::string& folder : {config, home, program_.Folder()})
      fs::permissions(folder, fs::perms::owner_write, how);
  };
  if (readOnly) readOnlyFolders(fs::perm_options::remove);
  const std::string before = Tree(program_.Folder());

  ASSERT_TRUE(program_.Start(server(), {.env = {"HOME=" + home, "XDG_CONFIG_HOME=" + config,
                                                "XDG_CACHE_HOME=" + home + "/.cache"},
                                        .asOrdinaryUser = readOnly}))
      << "no window; it said: " << program_.Said();
  if (readOnly && ::geteuid() == 0) {
    EXPECT_NE(Slurp("/proc/" + std::to_string(program_.Pid()) + "/status").find("\nUid:\t65534"),
              std::string::npos);
  }
  testing::ScopedDisplayEnv display(server().DisplayName());
  const unsigned long main = program_.Window();
  EXPECT_TRUE(StaysOnTop(main));

  // Options > Program options from the keyboard; "Always on top" unticked, then OK (the dialog
  // is laid out in dialog units on a 214 x 206 template: the box at (13, 16), OK at (23, 185)).
  testing::Shell("xdotool windowactivate --sync " + std::to_string(main) +
                 " key --delay 150 F10 Down Return 2>/dev/null");
  std::optional<testing::WindowBox> dialog;
  ASSERT_TRUE(WaitFor([&] {
    for (unsigned long id : testing::FindWindowsByTitle("^Program options$"))
      if ((dialog = testing::WindowGeometry(id)) && dialog->viewable) return true;
    return false;
  })) << program_.Said();
  for (const auto& [u, v] : {std::pair{19, 21}, std::pair{48, 192}})
    testing::Shell("xdotool mousemove " + std::to_string(dialog->x + u * dialog->width / 214) +
                   " " + std::to_string(dialog->y + v * dialog->height / 206) + " click 1");
  EXPECT_TRUE(WaitFor([] { return testing::FindWindowsByTitle("^Program options$").empty(); }));

  if (readOnly) {
    EXPECT_FALSE(WaitFor([&] { return !StaysOnTop(main); }, 1500ms));
  } else {
    EXPECT_TRUE(WaitFor([&] { return !StaysOnTop(main); }));
    EXPECT_NE(Slurp(program_.File("Orvanti.ini")).find("AlwaysOnTop:=0"), std::string::npos);
  }
  EXPECT_TRUE(program_.Running()) << program_.Said();
  program_.Close();
  EXPECT_EQ(program_.Ended(10s), 0) << program_.Said();
  if (readOnly) {
    EXPECT_EQ(Tree(program_.Folder()), before);
    EXPECT_EQ(program_.Said(), "");
    readOnlyFolders(fs::perm_options::add);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsFolder,
                         ::testing::Values(FolderCase{"Writable", false},
                                           FolderCase{"NeitherItNorTheConfigFolderWritable", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the news of the maker's site ---

constexpr const char* kTickerPath = "/tickertext/ticker.txt";
constexpr const char* kNews =
    "1/1/2000 12:00 AM\n12/31/2099 11:00 PM\n600\nMARIVO\nNew Marivo rooms open today\n";

// Where the news may come from: a web server on loopback, one that never answers, and a file
// of news on this machine that a redirect may name.
struct NewsSources {
  testing::WebServer web;
  testing::SilentServer silent;
  TempDir folder;
  std::string file = folder.File("ticker.txt");
};

struct TickerCase {
  const char* name;
  // Sets the sources up; the maker's site.
  std::function<std::string(NewsSources&)> site;
  bool shown;  // whether the news strip shows
};

std::string Served(NewsSources& s, testing::Served answer) {
  s.web.Serve(kTickerPath, std::move(answer));
  return s.web.Site();
}

const TickerCase kTickerCases[] = {
    {"Sound", [](NewsSources& s) { return Served(s, {.body = kNews}); }, true},
    {"NeverAnswers", [](NewsSources& s) { return s.silent.Site(); }, false},
    // News at the start of each: what is past the cap is never looked at.
    {"TenMegabytes",
     [](NewsSources& s) { return Served(s, {.body = kNews + std::string(10 << 20, 'x')}); }, false},
    {"TenMegabytesWithoutALength",
     [](NewsSources& s) {
       return Served(s, {.body = kNews + std::string(10 << 20, 'x'), .chunked = true});
     },
     false},
    {"Binary",
     [](NewsSources& s) {
       std::string bytes;
       for (int i = 0; i < 65536; ++i) bytes.push_back(static_cast<char>((i * 251 + 17) & 0xff));
       return Served(s, {.body = bytes});
     },
     false},
    {"RedirectToAFile",
     [](NewsSources& s) { return Served(s, {.status = 302, .location = "file://" + s.file}); },
     false},
};

class TickerFaults : public ProgramFaults, public ::testing::WithParamInterface<TickerCase> {
 protected:
  bool StripShows() const {
    const auto g = program_.Geometry();
    if (!g) return false;
    const DibImagePtr shot = ProgramDisplay::desktop->Screen().CaptureScreen(
        g->x, g->y, g->x + g->width - 1, g->y + g->height - 1);
    return shot && testing::ShowsNewsStrip(*shot);
  }
};

// It starts and shows its window whatever the site does, shows the news only when they came
// whole, ends by its close box at once (also while the download hangs), and never opens a file
// a redirect names.
TEST_P(TickerFaults, StartsShowsNoGarbageAndEndsAtOnce) {
  ASSERT_TRUE(ProgramDisplay::desktop);
  NewsSources sources;
  ASSERT_TRUE(sources.web.Ok() && sources.silent.Ok());
  WriteText(sources.file, kNews);
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, sources.file.c_str(), IN_OPEN | IN_ACCESS), 0);
  program_.WriteIni("[WEB]\nMakerSite:=" + GetParam().site(sources) + "\n");

  ASSERT_TRUE(program_.Start(server())) << "no window; it said: " << program_.Said();
  EXPECT_TRUE(WaitFor(
      [&] {
        return sources.web.Requests(kTickerPath) > 0 || sources.silent.HasPendingConnection();
      },
      10s))
      << "it did not ask for the news";
  if (GetParam().shown) {
    EXPECT_TRUE(WaitFor([&] { return StripShows(); }, 15s));
  } else {
    EXPECT_FALSE(WaitFor([&] { return StripShows(); }, 2s));
  }
  program_.Close();
  EXPECT_EQ(program_.Ended(3s), 0)
      << "the close box did not end it at once; it said: " << program_.Said();
  char events[4096];
  EXPECT_LE(::read(watch, events, sizeof events), 0) << "it opened the file a redirect named";
  ::close(watch);
}

INSTANTIATE_TEST_SUITE_P(Cases, TickerFaults, ::testing::ValuesIn(kTickerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramFaults, TheXServerGoingAwayEndsItWithOneLineAndTheFilesIntact) {
  XvfbServer server(XvfbOptions{.width = 1024, .height = 768, .windowManager = true});
  ASSERT_TRUE(server.Ok()) << server.Error();
  KelvoraProcess& program = program_;
  program.WriteIni(std::string(kNoNewsIni) + "[SPEED]\nPlaySpeed:=4\n");
  const DibImagePtr picture = MakePicture(61, 15);
  ASSERT_TRUE(SaveBitmapFile(picture.get(), program.File("rank.bmp")));
  const std::string badge = Slurp(program.File("rank.bmp"));
  const std::string ini = Slurp(program.File("Orvanti.ini"));
  ASSERT_TRUE(program.Start(server)) << program.Said();

  server.Kill();
  EXPECT_EQ(program.Ended(10s), 1);
  EXPECT_EQ(program.Said(),
            "kelvora: lost the connection to the X server " + server.DisplayName() + "\n");
  EXPECT_EQ(Slurp(program.File("Orvanti.ini")), ini);
  EXPECT_EQ(Slurp(program.File("rank.bmp")), badge);
}

}  // namespace
}  // namespace kelvora

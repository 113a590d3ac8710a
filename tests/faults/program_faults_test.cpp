// The real program kelvora on a private Xvfb with openbox, started from a folder of its own
// with hostile files beside it, and with its X server killed under it. It must start (its
// window shows), end when its window is closed, and leave "Orvanti.ini" and "rank.bmp" as they
// were; when the server goes it ends with one line on stderr.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "image/DibImage.h"
#include "screen/Capture.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/KelvoraProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbServer.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::Fingerprint;
using testing::KelvoraProcess;
using testing::kNoNewsIni;
using testing::Slurp;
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
  }
  void TearDown() override { server.reset(); }
  static inline std::unique_ptr<XvfbServer> server;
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

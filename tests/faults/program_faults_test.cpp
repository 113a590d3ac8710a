// The real program kelvora on a private Xvfb with openbox, started from a folder of its own
// with hostile files beside it, and with its X server killed under it. It must start (its
// window shows), end when its window is closed, and leave "Orvanti.ini" and "rank.bmp" as they
// were; when the server goes it ends with one line on stderr.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "image/DibImage.h"
#include "screen/Capture.h"
#include "tests/support/TempDir.h"
#include "tests/support/XTools.h"
#include "tests/support/XvfbServer.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::Shell;
using testing::Slurp;
using testing::TempDir;
using testing::WaitFor;
using testing::WriteText;
using testing::XvfbOptions;
using testing::XvfbServer;

constexpr const char* kTitle = "^Kelvora 3.2 - Zentro version$";
// The news on loopback where nothing listens: nothing leaves the machine.
constexpr const char* kQuietIni =
    "[SOUND]\nPlaySoundOnStart2:=0\n[WEB]\nMakerSite:=http://127.0.0.1:9\n";

// A file's kind, size and (for a regular file up to a few megabytes) its bytes.
std::string Fingerprint(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "<none>";
  std::string kind = S_ISREG(st.st_mode)    ? "file"
                     : S_ISDIR(st.st_mode)  ? "folder"
                     : S_ISFIFO(st.st_mode) ? "pipe"
                                            : "other";
  kind += " " + std::to_string(st.st_size);
  if (S_ISREG(st.st_mode) && st.st_size < (8 << 20)) kind += " " + Slurp(path);
  return kind;
}

void WriteSparse(const std::string& path, const std::string& head, off_t size) {
  WriteText(path, head);
  ASSERT_EQ(::truncate(path.c_str(), size), 0);
}

// A copy of the program in a folder of its own.
class ProgramFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    binary_ = dir_.File("kelvora");
    fs::copy_file(KELVORA_BIN, binary_);
    fs::permissions(binary_, fs::perms::owner_all);
  }
  void TearDown() override {
    if (pid_ > 0) XvfbServer::StopProcess(pid_);
  }
  // Starts it on server; true once its window shows.
  bool Start(XvfbServer& server) {
    // Where no settings can be read the news would come from the default site: a proxy on
    // loopback where nothing listens keeps it on the machine.
    pid_ = server.Spawn({binary_},
                        {"NO_AT_BRIDGE=1", "http_proxy=http://127.0.0.1:9",
                         "https_proxy=http://127.0.0.1:9", "no_proxy="},
                        dir_.File("log.txt"));
    if (pid_ <= 0) return false;
    testing::ScopedDisplayEnv display(server.DisplayName());
    return WaitFor([&] { return !testing::FindWindowsByTitle(kTitle).empty(); }, 20s);
  }
  // Waits for the program to end by itself; its exit status, or -1.
  int Ended(std::chrono::milliseconds timeout) {
    int status = -1;
    const bool ended = WaitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, timeout);
    if (!ended) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  TempDir dir_;
  std::string binary_;
  pid_t pid_ = -1;
};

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
       ASSERT_EQ(::mkfifo((d + "Orvanti.ini").c_str(), 0644), 0);
     }},
    {"IniTorn",
     [](const std::string& d) {
       WriteText(d + "Orvanti.ini", std::string(kQuietIni) + "[SPEED]\nPlaySpe");
     }},
    {"IniBinary",
     [](const std::string& d) {
       std::string bytes(kQuietIni);
       for (int i = 0; i < 65536; ++i) bytes.push_back(static_cast<char>((i * 167 + 3) & 0xff));
       WriteText(d + "Orvanti.ini", bytes);
     }},
    {"IniOfAHundredMegabytes",
     [](const std::string& d) { WriteSparse(d + "Orvanti.ini", kQuietIni, 100 << 20); }},
    {"RankCorrupt",
     [](const std::string& d) { WriteText(d + "rank.bmp", "BM" + std::string(5000, '\xa5')); }},
    {"RankTruncated",
     [](const std::string& d) {
       std::string head(
           "BM\x36\x10\x0e\x00\0\0\0\0\x36\0\0\0\x28\0\0\0\x80\x02\0\0\xe0\x01\0\0\x01\0\x18\0",
           30);
       WriteText(d + "rank.bmp", head + std::string(24, '\0'));
     }},
    {"RankHuge",
     [](const std::string& d) {
       std::string head(
           "BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\xa0\x0f\0\0\xa0\x0f\0\0\x01\0\x18\0", 30);
       WriteSparse(d + "rank.bmp", head + std::string(24, '\0'), 54 + 4000 * 4000 * 3);
     }},
    {"RankIsAPipe",
     [](const std::string& d) { ASSERT_EQ(::mkfifo((d + "rank.bmp").c_str(), 0644), 0); }},
};

class HostileFiles : public ProgramFaults, public ::testing::WithParamInterface<FileCase> {
 public:
  static inline std::unique_ptr<XvfbServer> server;
  static void SetUpTestSuite() {
    server = std::make_unique<XvfbServer>(
        XvfbOptions{.width = 1024, .height = 768, .windowManager = true});
  }
  static void TearDownTestSuite() { server.reset(); }
};

TEST_P(HostileFiles, StartsEndsAndLeavesTheFilesAsTheyWere) {
  ASSERT_TRUE(server->Ok()) << server->Error();
  WriteText(dir_.File("Orvanti.ini"), kQuietIni);
  GetParam().make(dir_.Path());
  if (HasFatalFailure()) return;
  const std::string ini = Fingerprint(dir_.File("Orvanti.ini"));
  const std::string rank = Fingerprint(dir_.File("rank.bmp"));

  ASSERT_TRUE(Start(*server)) << "no window; it said: " << Slurp(dir_.File("log.txt"));
  {
    testing::ScopedDisplayEnv display(server->DisplayName());
    const auto ids = testing::FindWindowsByTitle(kTitle);
    ASSERT_FALSE(ids.empty());
    Shell("xdotool windowactivate --sync " + std::to_string(ids.front()) + " key alt+F4");
  }
  EXPECT_EQ(Ended(10s), 0) << "the close box did not end it; it said: "
                           << Slurp(dir_.File("log.txt"));
  EXPECT_EQ(Fingerprint(dir_.File("Orvanti.ini")), ini);
  EXPECT_EQ(Fingerprint(dir_.File("rank.bmp")), rank);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileFiles, ::testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramFaults, TheXServerGoingAwayEndsItWithOneLineAndTheFilesIntact) {
  XvfbServer server(XvfbOptions{.width = 1024, .height = 768, .windowManager = true});
  ASSERT_TRUE(server.Ok()) << server.Error();
  WriteText(dir_.File("Orvanti.ini"), std::string(kQuietIni) + "[SPEED]\nPlaySpeed:=4\n");
  const DibImagePtr picture = MakePicture(61, 15);
  ASSERT_TRUE(SaveBitmapFile(picture.get(), dir_.File("rank.bmp")));
  const std::string badge = Slurp(dir_.File("rank.bmp"));
  const std::string ini = Slurp(dir_.File("Orvanti.ini"));
  ASSERT_TRUE(Start(server)) << Slurp(dir_.File("log.txt"));

  server.Kill();
  EXPECT_EQ(Ended(10s), 1);
  const std::string said = Slurp(dir_.File("log.txt"));
  EXPECT_EQ(said, "kelvora: lost the connection to the X server " + server.DisplayName() + "\n");
  EXPECT_EQ(Slurp(dir_.File("Orvanti.ini")), ini);
  EXPECT_EQ(Slurp(dir_.File("rank.bmp")), badge);
}

}  // namespace
}  // namespace kelvora

// The real program kelvora on a private Xvfb with openbox, started from a folder of its own
// with hostile files beside it, and with its X server killed under it. It must start (its
// window shows), end when its window is closed, and leave "Orvanti.ini" and "rank.bmp" as they
// were; when the server goes it ends with one line on stderr.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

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

class HostileFiles : public ::testing::TestWithParam<FileCase> {
 public:
  static inline std::unique_ptr<XvfbServer> server;
  static void SetUpTestSuite() {
    server = std::make_unique<XvfbServer>(
        XvfbOptions{.width = 1024, .height = 768, .windowManager = true});
  }
  static void TearDownTestSuite() { server.reset(); }

 protected:
  KelvoraProcess program_;
};

TEST_P(HostileFiles, StartsEndsAndLeavesTheFilesAsTheyWere) {
  ASSERT_TRUE(server->Ok()) << server->Error();
  ASSERT_TRUE(program_.Ok());
  program_.WriteIni(kNoNewsIni);
  GetParam().make(program_.Folder());
  if (HasFatalFailure()) return;
  const std::string ini = Fingerprint(program_.File("Orvanti.ini"));
  const std::string rank = Fingerprint(program_.File("rank.bmp"));

  ASSERT_TRUE(program_.Start(*server)) << "no window; it said: " << program_.Said();
  program_.Close();
  EXPECT_EQ(program_.Ended(10s), 0) << "the close box did not end it; it said: " << program_.Said();
  EXPECT_EQ(Fingerprint(program_.File("Orvanti.ini")), ini);
  EXPECT_EQ(Fingerprint(program_.File("rank.bmp")), rank);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileFiles, ::testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramFaults, TheXServerGoingAwayEndsItWithOneLineAndTheFilesIntact) {
  XvfbServer server(XvfbOptions{.width = 1024, .height = 768, .windowManager = true});
  ASSERT_TRUE(server.Ok()) << server.Error();
  KelvoraProcess program;
  ASSERT_TRUE(program.Ok());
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

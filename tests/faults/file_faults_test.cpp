// Hostile files where the user's files belong: "Orvanti.ini" as a pipe, 100 MB, torn or binary,
// and "rank.bmp" corrupt, truncated, huge, a pipe or a folder. Nothing hangs, nothing crashes,
// the values are the defaults (or what can be read), and no file the user had is lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/sim/SimDesktop.h"
#include "screen/GameScreen.h"
#include "settings/SaveSettings.h"
#include "settings/Settings.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using testing::Fingerprint;
using testing::Slurp;
using testing::TempDir;
using testing::WriteText;

class FileFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::ResetProcessState());
    desk_.SetExecutableDir(dir_.Path());
  }
  void TearDown() override { EXPECT_TRUE(testing::ResetProcessState()); }
  std::string PathOf(const char* name) const { return dir_.File(name); }

  TempDir dir_;
  SimDesktop desk_;
  ScopedPlatform platform_{desk_.AsPlatform()};
};

// --- "Orvanti.ini" ---

struct IniCase {
  const char* name;
  std::function<void(const std::string&)> make;
  int playSpeed;      // what LoadSettings reads (3 is the default)
  bool saves;         // whether a save may replace the file
  const char* stays;  // bytes that must still be in the file after a save ("" for none)
};

constexpr const char* kReadable = "[SPEED]\nPlaySpeed:=7\n";

const IniCase kIniCases[] = {
    {"Pipe", [](const std::string& p) { ASSERT_TRUE(testing::MakePipe(p)); }, 3, false, ""},
    {"HundredMegabytes",
     [](const std::string& p) { ASSERT_TRUE(testing::WriteHundredMegabyteIni(p, kReadable)); }, 3,
     false, ""},
    {"TornMidLine", [](const std::string& p) { WriteText(p, testing::TornIni(kReadable)); }, 7,
     true, "PlaySpeed:=7"},
    {"Binary", [](const std::string& p) { WriteText(p, testing::BinaryIni(kReadable)); }, 7, true,
     "\xff\xfe[Settings\x01"},
};

class HostileIni : public FileFaults, public ::testing::WithParamInterface<IniCase> {};

TEST_P(HostileIni, LoadsWithoutHangingAndASaveLosesNothing) {
  const IniCase& c = GetParam();
  const std::string ini = PathOf("Orvanti.ini");
  c.make(ini);
  if (HasFatalFailure()) return;
  const std::string before = Fingerprint(ini);

  LoadSettings();
  EXPECT_EQ(TheSettings().PlaySpeed, c.playSpeed);
  EXPECT_EQ(Fingerprint(ini), before) << "loading changed the file";

  SettingsValues changed = TheSettings();
  changed.PlayTime = 2;
  EXPECT_EQ(WriteSettingsFile(changed), c.saves);
  if (!c.saves) {
    EXPECT_EQ(Fingerprint(ini), before) << "a file that could not be read was replaced";
    return;
  }
  const std::string after = Slurp(ini);
  EXPECT_NE(after.find(c.stays), std::string::npos) << "the save dropped what it does not own";
  TheSettings() = SettingsValues{};
  LoadSettings();
  EXPECT_EQ(TheSettings().PlayTime, 2);
  EXPECT_EQ(TheSettings().PlaySpeed, c.playSpeed);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileIni, ::testing::ValuesIn(kIniCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- "rank.bmp" ---

struct RankCase {
  const char* name;
  std::function<void(const std::string& path, const std::string& badge)> make;
};

const RankCase kRankCases[] = {
    {"Corrupt", [](const std::string& p,
                   const std::string& badge) { WriteText(p, testing::CorruptBadge(badge)); }},
    {"Truncated", [](const std::string& p,
                     const std::string& badge) { WriteText(p, testing::TruncatedBadge(badge)); }},
    {"Huge",  // a valid 4000 x 4000 picture, 48 MB
     [](const std::string& p, const std::string& badge) {
       ASSERT_TRUE(testing::WriteHugeBadge(p, badge));
     }},
    {"Pipe", [](const std::string& p, const std::string&) { ASSERT_TRUE(testing::MakePipe(p)); }},
    {"Folder", [](const std::string& p, const std::string&) { fs::create_directory(p); }},
};

class HostileRank : public FileFaults, public ::testing::WithParamInterface<RankCase> {};

TEST_P(HostileRank, ReadsNoBadgeAndLeavesTheFileAsItWas) {
  const std::string rank = PathOf("rank.bmp");
  GetParam().make(rank, testing::BadgeBmp(PathOf("scratch.bmp")));
  if (HasFatalFailure()) return;
  const std::string before = Fingerprint(rank);
  {
    GameScreen screen;  // loads "rank.bmp"; its end writes a badge back only when it holds one
    EXPECT_FALSE(TheScreenState().rankPicture && !TheScreenState().rankPicture->Empty());
  }
  EXPECT_EQ(Fingerprint(rank), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileRank, ::testing::ValuesIn(kRankCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same file when it is sound: read at start and written back, so the badge comes again.
TEST_F(FileFaults, ASoundBadgeIsReadAndKept) {
  const std::string rank = PathOf("rank.bmp");
  WriteText(rank, testing::BadgeBmp(PathOf("scratch.bmp")));
  {
    GameScreen screen;
    ASSERT_TRUE(TheScreenState().rankPicture);
    EXPECT_EQ(TheScreenState().rankPicture->Width(), 61);
  }
  EXPECT_EQ(Slurp(rank), Slurp(PathOf("scratch.bmp")));
}

}  // namespace
}  // namespace kelvora

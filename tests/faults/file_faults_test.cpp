// Hostile files where the user's files belong: "Orvanti.ini" as a pipe, 100 MB, torn or binary,
// and "rank.bmp" corrupt, truncated, huge, a pipe or a folder. Nothing hangs, nothing crashes,
// the values are the defaults (or what can be read), and no file the user had is lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "image/DibImage.h"
#include "platform/sim/SimDesktop.h"
#include "screen/Capture.h"
#include "screen/GameScreen.h"
#include "settings/SaveSettings.h"
#include "settings/Settings.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using testing::Slurp;
using testing::TempDir;
using testing::WriteText;

// A file's kind, size and (for a regular file up to a few megabytes) its bytes: what must be
// the same after the program has been at it.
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

// A regular file of size bytes starting with head, the rest a hole (reads as zeros).
void WriteSparse(const std::string& path, const std::string& head, off_t size) {
  WriteText(path, head);
  ASSERT_EQ(::truncate(path.c_str(), size), 0);
}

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

const IniCase kIniCases[] = {
    {"Pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, 3, false, ""},
    {"HundredMegabytes",
     [](const std::string& p) { WriteSparse(p, "[SPEED]\nPlaySpeed:=7\n", 100 << 20); }, 3, false,
     ""},
    {"TornMidLine", [](const std::string& p) { WriteText(p, "[SPEED]\nPlaySpeed:=7\nAlwaysHi"); },
     7, true, "PlaySpeed:=7"},
    {"Binary",
     [](const std::string& p) {
       const char head[] = "\x00\xff\xfe[Settings\x01\n\x7f\x80=\r\r\n";
       std::string bytes(head, sizeof head - 1);
       bytes += "[SPEED]\nPlaySpeed:=7\n";
       for (int i = 0; i < 4096; ++i) bytes.push_back(static_cast<char>((i * 131 + 7) & 0xff));
       WriteText(p, bytes);
     },
     7, true, "\xff\xfe[Settings\x01"},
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

// The bytes of a real badge picture as the program writes it.
std::string BadgeBmp(const std::string& scratch) {
  const DibImagePtr badge = MakePicture(61, 15);
  for (int y = 0; y < badge->Height(); ++y)
    for (int x = 0; x < 3 * badge->Width(); ++x)
      badge->PixelRow(y)[x] = static_cast<std::uint8_t>(x * 7 + y);
  EXPECT_TRUE(SaveBitmapFile(badge.get(), scratch));
  return Slurp(scratch);
}

void PutLe32(std::string& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

struct RankCase {
  const char* name;
  std::function<void(const std::string& path, const std::string& badge)> make;
};

const RankCase kRankCases[] = {
    {"Corrupt",
     [](const std::string& p, const std::string& badge) {
       std::string bytes = badge;
       PutLe32(bytes, 10, 0x7ffffff0u);  // pixels far past the end
       for (std::size_t i = 54; i < bytes.size(); i += 3) bytes[i] = '\xa5';
       WriteText(p, bytes);
     }},
    {"Truncated",
     [](const std::string& p, const std::string& badge) {
       WriteText(p, badge.substr(0, badge.size() / 2));
     }},
    {"Huge",  // a valid 4000 x 4000 picture, 48 MB
     [](const std::string& p, const std::string& badge) {
       std::string head = badge.substr(0, 54);
       PutLe32(head, 18, 4000);
       PutLe32(head, 22, 4000);
       PutLe32(head, 34, 4000u * 4000u * 3u);
       PutLe32(head, 2, 54u + 4000u * 4000u * 3u);
       WriteSparse(p, head, 54 + 4000 * 4000 * 3);
     }},
    {"Pipe",
     [](const std::string& p, const std::string&) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
    {"Folder", [](const std::string& p, const std::string&) { fs::create_directory(p); }},
};

class HostileRank : public FileFaults, public ::testing::WithParamInterface<RankCase> {};

TEST_P(HostileRank, ReadsNoBadgeAndLeavesTheFileAsItWas) {
  const std::string rank = PathOf("rank.bmp");
  GetParam().make(rank, BadgeBmp(PathOf("scratch.bmp")));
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
  WriteText(rank, BadgeBmp(PathOf("scratch.bmp")));
  {
    GameScreen screen;
    ASSERT_TRUE(TheScreenState().rankPicture);
    EXPECT_EQ(TheScreenState().rankPicture->Width(), 61);
  }
  EXPECT_EQ(Slurp(rank), Slurp(PathOf("scratch.bmp")));
}

}  // namespace
}  // namespace kelvora

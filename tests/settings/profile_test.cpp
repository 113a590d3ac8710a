// The profile functions against a table of file contents and calls.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <optional>

#include "settings/ProfileFile.h"
#include "tests/settings/TestFolder.h"

namespace kelvora {
namespace {

using settings_test::AsOrdinaryUser;
using settings_test::Slurp;
using settings_test::TempFolder;
using settings_test::WriteText;

enum class Op { GetInt, GetString, Write };

struct ProfileCase {
  const char* name;
  std::optional<std::string> file;  // nullopt: no file
  Op op;
  const char* section;
  const char* key;
  const char* text;  // the string default, or the value to write
  int intDefault;
  std::string expect;  // what the read gives, or the whole file after the write
};

const ProfileCase kCases[] = {
    // Reads: matching.
    {"case_insensitive", "[speed]\nplayspeed:=7\n", Op::GetInt, "SPEED", "PlaySpeed:", "", 3, "7"},
    {"colon_is_part_of_key", "[SPEED]\nPlaySpeed=7\n", Op::GetInt, "SPEED", "PlaySpeed:", "", 3,
     "3"},
    {"no_file", std::nullopt, Op::GetInt, "SPEED", "PlaySpeed:", "", 3, "3"},
    {"missing_section", "[GAME]\nusepowerups=0\n", Op::GetInt, "SPEED", "PlaySpeed:", "", 3, "3"},
    {"missing_key", "[SPEED]\nOther=1\n", Op::GetInt, "SPEED", "PlaySpeed:", "", 3, "3"},
    {"key_of_other_section", "[A]\nk=1\n[B]\nk=2\n", Op::GetInt, "b", "K", "", 9, "2"},
    {"commented_key", "[GAME]\n;usepowerups=0\n", Op::GetInt, "GAME", "usepowerups", "", 1, "1"},
    {"blanks_around_names", "  [ GAME ]  \n\t usepowerups = 0 \n", Op::GetInt, "GAME",
     "usepowerups", "", 1, "0"},
    {"first_duplicate_wins", "[A]\nk=1\nk=2\n[a]\nk=3\n", Op::GetInt, "A", "k", "", 0, "1"},
    {"later_section_of_same_name_unread", "[A]\nx=1\n[B]\n[a]\nk=3\n", Op::GetInt, "A", "k", "", 9,
     "9"},
    {"byte_order_mark_skipped", "\xEF\xBB\xBF[SPEED]\r\nPlaySpeed:=7\r\n", Op::GetInt, "SPEED",
     "PlaySpeed:", "", 3, "7"},
    {"quoted_number", "[S]\nk= \"7\" \n", Op::GetInt, "S", "k", "", 3, "7"},
    // Reads: integers.
    {"not_a_number", "[S]\nk=abc\n", Op::GetInt, "S", "k", "", 3, "0"},
    {"leading_digits", "[S]\nk=12abc\n", Op::GetInt, "S", "k", "", 3, "12"},
    {"negative", "[S]\nk=-4\n", Op::GetInt, "S", "k", "", 3, "-4"},
    {"plus_sign", "[S]\nk=+5\n", Op::GetInt, "S", "k", "", 3, "5"},
    {"sign_then_blank", "[S]\nk=- 3\n", Op::GetInt, "S", "k", "", 3, "0"},
    {"blank_value_gives_default", "[S]\nk=   \n", Op::GetInt, "S", "k", "", 3, "3"},
    {"too_large", "[S]\nk=99999999999999999999\n", Op::GetInt, "S", "k", "", 3,
     std::to_string(INT_MAX)},
    {"too_small", "[S]\nk=-99999999999\n", Op::GetInt, "S", "k", "", 3, std::to_string(INT_MIN)},
    // Reads: strings.
    {"string_trimmed_crlf", "[SOUND]\r\nSoundFile:=  ding.wav \t\r\n", Op::GetString, "SOUND",
     "SoundFile:", "Orvanti.wav", 0, "ding.wav"},
    {"string_keeps_inner_equals", "[S]\nk= a = b\n", Op::GetString, "S", "k", "", 0, "a = b"},
    {"string_default", "[S]\n", Op::GetString, "S", "k", "Orvanti.wav", 0, "Orvanti.wav"},
    {"string_empty_value", "[S]\nk=\n", Op::GetString, "S", "k", "dflt", 0, ""},
    {"last_line_without_break", "[S]\nk=x", Op::GetString, "S", "k", "", 0, "x"},
    {"quotes_removed", "[SOUND]\nSoundFile:=\"my ding.wav\"\n", Op::GetString, "SOUND",
     "SoundFile:", "", 0, "my ding.wav"},
    {"one_pair_of_quotes_only", "[S]\nk=\"\"a\"\"\n", Op::GetString, "S", "k", "", 0, "\"a\""},
    {"lone_quote_kept", "[S]\nk=\"a\n", Op::GetString, "S", "k", "", 0, "\"a"},
    {"inner_quotes_kept", "[S]\nk=a \"b\" c\n", Op::GetString, "S", "k", "", 0, "a \"b\" c"},
    {"empty_quotes", "[S]\nk=\"\"\n", Op::GetString, "S", "k", "dflt", 0, ""},
    // Writes.
    {"replace_keeps_everything_else",
     "; my notes\n[GENERAL]\nFoo = bar\nAlwaysHint:=0\n\n[Other]\nx=1\n", Op::Write, "GENERAL",
     "AlwaysHint:", "1", 0, "; my notes\n[GENERAL]\nFoo = bar\nAlwaysHint:=1\n\n[Other]\nx=1\n"},
    {"replace_keeps_file_spelling", "[sound]\nsoundfile: = old.wav  \n", Op::Write, "SOUND",
     "SoundFile:", "new.wav", 0, "[sound]\nsoundfile: =new.wav\n"},
    {"append_key_to_section", "[SPEED]\nPlaySpeed:=3\n\n[GAME]\nalwayssplit=0\n", Op::Write,
     "speed", "Extra", "5", 0, "[SPEED]\nPlaySpeed:=3\nExtra=5\n\n[GAME]\nalwayssplit=0\n"},
    {"append_key_to_last_section", "[GAME]\nalwayssplit=0", Op::Write, "GAME", "usepowerups", "1",
     0, "[GAME]\nalwayssplit=0\nusepowerups=1\n"},
    {"append_section", "; hand-made\n[A]\nx=1", Op::Write, "SOUND", "SoundFile:", "a.wav", 0,
     "; hand-made\n[A]\nx=1\n[SOUND]\nSoundFile:=a.wav\n"},
    {"crlf_kept", "[A]\r\nx=1\r\n", Op::Write, "A", "y", "2", 0, "[A]\r\nx=1\r\ny=2\r\n"},
    {"crlf_replace", "[A]\r\nx=1\r\n[B]\r\n", Op::Write, "a", "X", "7", 0, "[A]\r\nx=7\r\n[B]\r\n"},
    {"last_line_cut_after_its_cr", "[A]\r\nx=1\r", Op::Write, "A", "y", "2", 0,
     "[A]\r\nx=1\r\ny=2\r\n"},
    {"heading_cut_after_its_cr", "[A]\r\n[S]\r", Op::Write, "S", "k", "v", 0,
     "[A]\r\n[S]\r\nk=v\r\n"},
    {"section_after_a_line_cut_after_its_cr", "[A]\r\nx=1\r", Op::Write, "B", "k", "v", 0,
     "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
    {"new_file", std::nullopt, Op::Write, "SPEED", "PlaySpeed:", "3", 0, "[SPEED]\nPlaySpeed:=3\n"},
    {"empty_file", "", Op::Write, "SPEED", "PlaySpeed:", "3", 0, "[SPEED]\nPlaySpeed:=3\n"},
    {"write_to_first_section_of_a_name", "[A]\nx=1\n[B]\n[a]\nk=3\n", Op::Write, "A", "k", "5", 0,
     "[A]\nx=1\nk=5\n[B]\n[a]\nk=3\n"},
    {"byte_order_mark_kept", "\xEF\xBB\xBF[SPEED]\nPlaySpeed:=7\n", Op::Write, "SPEED",
     "PlaySpeed:", "4", 0, "\xEF\xBB\xBF[SPEED]\nPlaySpeed:=4\n"},
    {"byte_order_mark_only", "\xEF\xBB\xBF", Op::Write, "SPEED", "PlaySpeed:", "3", 0,
     "\xEF\xBB\xBF[SPEED]\nPlaySpeed:=3\n"},
    {"value_cut_at_line_break", std::nullopt, Op::Write, "SOUND",
     "SoundFile:", "a.wav\n[GAME]\nusepowerups=0", 0, "[SOUND]\nSoundFile:=a.wav\n"},
};

class ProfileTable : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileTable, ReadsAndWritesAsTheClassicFunctions) {
  const ProfileCase& c = GetParam();
  TempFolder dir;
  const std::string path = dir.File("Orvanti.ini");
  if (c.file) WriteText(path, *c.file);
  switch (c.op) {
    case Op::GetInt:
      EXPECT_EQ(std::to_string(ProfileGetInt(c.section, c.key, c.intDefault, path)), c.expect);
      break;
    case Op::GetString:
      EXPECT_EQ(ProfileGetString(c.section, c.key, c.text, path), c.expect);
      break;
    case Op::Write:
      EXPECT_TRUE(ProfileWriteString(c.section, c.key, c.text, path));
      EXPECT_EQ(Slurp(path), c.expect);
      // Nothing but the settings file is left behind (no temporary files).
      EXPECT_EQ(dir.Names(), std::vector<std::string>{"Orvanti.ini"});
      break;
  }
  if (c.op != Op::Write) {
    EXPECT_EQ(Slurp(path), c.file.value_or("<none>")) << "a read wrote";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileWrite, FailsWithoutTouchingAnythingWhenTheFileCannotBeWritten) {
  TempFolder dir;
  // A folder that does not exist takes no file.
  EXPECT_FALSE(ProfileWriteString("S", "k", "1", dir.File("missing/Orvanti.ini")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
  // A settings path that is a folder is neither read nor replaced.
  std::filesystem::create_directory(dir.File("Orvanti.ini"));
  EXPECT_FALSE(ProfileWriteString("S", "k", "1", dir.File("Orvanti.ini")));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("Orvanti.ini")));
  EXPECT_EQ(ProfileGetInt("S", "k", 4, dir.File("Orvanti.ini")), 4);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Orvanti.ini"});
  // Nor is a pipe in the file's place (reading it would wait for a writer forever).
  ASSERT_EQ(::mkfifo(dir.File("pipe.ini").c_str(), 0644), 0);
  EXPECT_EQ(ProfileGetInt("S", "k", 4, dir.File("pipe.ini")), 4);
  EXPECT_FALSE(ProfileWriteString("S", "k", "1", dir.File("pipe.ini")));
}

ino_t Inode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(ProfileWrite, ReadOnlyFilesStayAndWritableOnesInReadOnlyFoldersChangeInPlace) {
  TempFolder dir;
  const std::string path = dir.File("Orvanti.ini");
  WriteText(path, "[S]\nk=12345\nx=1\n");
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(dir.Path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  }
  // A read-only file in a writable folder is not replaced.
  ::chmod(path.c_str(), 0444);
  EXPECT_TRUE(AsOrdinaryUser([&] { return !ProfileWriteString("S", "k", "2", path); }));
  EXPECT_EQ(Slurp(path), "[S]\nk=12345\nx=1\n");
  // A writable file in a read-only folder (no temporary file can be made there) is written
  // over in place, and a shorter text leaves no tail of the old one.
  ::chmod(path.c_str(), 0640);
  ::chmod(dir.Path().c_str(), 0555);
  const ino_t before = Inode(path);
  EXPECT_TRUE(AsOrdinaryUser([&] {
    return ProfileWriteString("S", "k", "2", path) && ProfileWriteString("S", "new", "y", path);
  }));
  // Nothing at all can be made in such a folder.
  EXPECT_TRUE(
      AsOrdinaryUser([&] { return !ProfileWriteString("S", "k", "2", dir.File("b.ini")); }));
  ::chmod(dir.Path().c_str(), 0755);
  EXPECT_EQ(Slurp(path), "[S]\nk=2\nx=1\nnew=y\n");
  EXPECT_EQ(Inode(path), before);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Orvanti.ini"});
}

TEST(ProfileWrite, ANewFileHonoursTheUmask) {
  for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
    TempFolder dir;
    const mode_t saved = ::umask(mask);
    const bool written = ProfileWriteString("S", "k", "1", dir.File("Orvanti.ini"));
    ::umask(saved);
    ASSERT_TRUE(written);
    struct stat st {};
    ASSERT_EQ(::stat(dir.File("Orvanti.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask) << "umask " << std::oct << mask;
  }
}

// A crash between creating the temporary file and the rename leaves the temporary file; the
// next write removes it, even when it changes nothing, but never one a write in progress holds.
TEST(ProfileWrite, RemovesTemporaryFilesThatACrashLeft) {
  TempFolder dir;
  const std::string path = dir.File("Orvanti.ini");
  WriteText(path, "[S]\nk=1\n");
  WriteText(dir.File(".Orvanti.ini.a1B2c3"), "[S]\nk=half");
  WriteText(dir.File(".Orvanti.ini.busy00"), "in progress");
  WriteText(dir.File(".Orvanti.ini.toolong1"), "not ours");
  WriteText(dir.File(".Other.ini.a1B2c3"), "not ours");
  const int busy = ::open(dir.File(".Orvanti.ini.busy00").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(busy, 0);
  ASSERT_EQ(::flock(busy, LOCK_EX), 0);
  EXPECT_TRUE(ProfileWriteString("S", "k", "1", path));
  ::close(busy);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{".Orvanti.ini.busy00", ".Orvanti.ini.toolong1",
                                                   ".Other.ini.a1B2c3", "Orvanti.ini"}));
  EXPECT_EQ(Slurp(path), "[S]\nk=1\n");
}

TEST(ProfileWrite, KeepsTheFileModeAndFollowsALink) {
  TempFolder dir;
  const std::string real = dir.File("real.ini");
  WriteText(real, "[S]\nk=1\n");
  ::chmod(real.c_str(), 0600);
  std::filesystem::create_symlink(real, dir.File("Orvanti.ini"));
  ASSERT_TRUE(ProfileWriteString("S", "k", "2", dir.File("Orvanti.ini")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("Orvanti.ini")));
  EXPECT_EQ(Slurp(real), "[S]\nk=2\n");
  struct stat st {};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"Orvanti.ini", "real.ini"}));
}

TEST(ProfileWrite, KeepsBytesThatAreNotText) {
  TempFolder dir;
  const std::string path = dir.File("Orvanti.ini");
  const std::string odd = std::string("[X]\nbin=\x01\xff") + std::string(1, '\0') + "z\n";
  WriteText(path, odd + "[S]\nk=1\n");
  ASSERT_TRUE(ProfileWriteString("S", "k", "2", path));
  EXPECT_EQ(Slurp(path), odd + "[S]\nk=2\n");
}

}  // namespace
}  // namespace kelvora

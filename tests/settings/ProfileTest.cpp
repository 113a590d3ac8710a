// The profile functions against a table of file contents and calls.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <optional>

#include "settings/ProfileFile.h"
#include "tests/settings/TestFolder.h"

namespace kelvora {
namespace {

using settings_test::Slurp;
using settings_test::TempFolder;
using settings_test::WriteText;

enum class Op { GetInt, GetString, Write };

// One row is one file and one call on it. Which of text and intDefault counts depends on op: a
// GetInt row leaves text empty, the other rows leave intDefault at 0. The expected result is
// always text, so integers are compared in decimal form.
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

// Missing and unreadable values differ. A missing key or a blank integer value gives the default,
// but a value with no leading number gives 0: with default 3, "k=abc" expects 0 and "k=   "
// expects 3. A string key with an empty value gives the empty string, not its default. A replaced
// line keeps everything up to its equals sign, so "soundfile: = old.wav  " becomes "soundfile:
// =new.wav". An appended key goes after the last entry of its section, before the blank line that
// follows.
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
    {"new_file", std::nullopt, Op::Write, "SPEED", "PlaySpeed:", "3", 0, "[SPEED]\nPlaySpeed:=3\n"},
    {"empty_file", "", Op::Write, "SPEED", "PlaySpeed:", "3", 0, "[SPEED]\nPlaySpeed:=3\n"},
    {"value_cut_at_line_break", std::nullopt, Op::Write, "SOUND",
     "SoundFile:", "a.wav\n[GAME]\nusepowerups=0", 0, "[SOUND]\nSoundFile:=a.wav\n"},
};

class ProfileTable : public ::testing::TestWithParam<ProfileCase> {};

// Each row gets its own folder, so no row sees what another one wrote.
TEST_P(ProfileTable, ReadsAndWritesAsTheClassicFunctions) {
  const ProfileCase& c = GetParam();
  TempFolder dir;
  const std::string path = dir.File("Orvanti.ini");
  // A row without a file leaves the path absent, which is a different case from the empty_file
  // row, where the file exists with no bytes in it.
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
      // The whole file is compared, not just the new value, so a lost comment, a changed line
      // break or a moved section fails the row too.
      EXPECT_EQ(Slurp(path), c.expect);
      // Nothing but the settings file is left behind (no temporary files).
      EXPECT_EQ(dir.Names(), std::vector<std::string>{"Orvanti.ini"});
      break;
  }
  if (c.op != Op::Write) {
    EXPECT_EQ(Slurp(path), c.file.value_or("<none>")) << "a read wrote";
  }
}

// The row names become part of the test names, so they must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileWrite, FailsWithoutTouchingAnythingWhenTheFileCannotBeWritten) {
  TempFolder dir;
  // A folder that does not exist takes no file.
  EXPECT_FALSE(ProfileWriteString("S", "k", "1", dir.File("missing/Orvanti.ini")));
  // The failed write must not create the parent folder on the way either.
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
  // A settings path that is a folder is neither read nor replaced.
  std::filesystem::create_directory(dir.File("Orvanti.ini"));
  EXPECT_FALSE(ProfileWriteString("S", "k", "1", dir.File("Orvanti.ini")));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("Orvanti.ini")));
  // A path that cannot be read as a file acts like a missing one: the caller's default, 4, comes
  // back.
  EXPECT_EQ(ProfileGetInt("S", "k", 4, dir.File("Orvanti.ini")), 4);
  // The folder is listed before the pipe is made, so the settings path is the one name expected
  // here.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Orvanti.ini"});
  // Nor is a pipe in the file's place (reading it would wait for a writer forever).
  ASSERT_EQ(::mkfifo(dir.File("pipe.ini").c_str(), 0644), 0);
  EXPECT_EQ(ProfileGetInt("S", "k", 4, dir.File("pipe.ini")), 4);
  EXPECT_FALSE(ProfileWriteString("S", "k", "1", dir.File("pipe.ini")));
}

// Runs body as an ordinary user (permissions do not bind root): in a child process that gives
// up root when the test runs as root. The body's result is the child's exit status.
bool AsOrdinaryUser(const std::function<bool()>& body) {
  // Without root the permission bits already apply, so the body can run in this process.
  if (::geteuid() != 0) return body();
  const pid_t pid = ::fork();
  // The child must end in _exit. If it returned, it would run the rest of the test a second time
  // and remove the folder the parent still uses. It works on a copy of the memory, so apart from
  // changes to files, only the exit status gets back.
  if (pid == 0) {
    // The group goes first, because once the user id is given up the process may no longer change
    // its group.
    const bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 && body();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  // A failed fork, a child killed by a signal and a body that gave false all count as false.
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

TEST(ProfileWrite, LeavesReadOnlyFilesAndFoldersAlone) {
  TempFolder dir;
  const std::string path = dir.File("Orvanti.ini");
  WriteText(path, "[S]\nk=1\n");
  // As root, the folder and file are handed to the user the child becomes, so that the mode bits
  // set below decide what it may do, not foreign ownership. An ordinary user cannot give files
  // away, so there the call is expected to fail.
  ASSERT_EQ(::chown(dir.Path().c_str(), 65534, 65534), ::geteuid() == 0 ? 0 : -1);
  ::chown(path.c_str(), 65534, 65534);
  // A read-only file in a writable folder is not replaced.
  ::chmod(path.c_str(), 0444);
  // The folder would allow a new file to be renamed over the old one, so the refusal has to come
  // from the file's own mode.
  EXPECT_TRUE(AsOrdinaryUser([&] { return !ProfileWriteString("S", "k", "2", path); }));
  EXPECT_EQ(Slurp(path), "[S]\nk=1\n");
  // A writable file in a read-only folder: no temporary file can be made, nothing changes.
  ::chmod(path.c_str(), 0644);
  ::chmod(dir.Path().c_str(), 0555);
  // The folder gets its write permission back straight after this, since an ordinary user could
  // not remove its contents at the end otherwise.
  EXPECT_TRUE(AsOrdinaryUser([&] { return !ProfileWriteString("S", "k", "2", path); }));
  ::chmod(dir.Path().c_str(), 0755);
  EXPECT_EQ(Slurp(path), "[S]\nk=1\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Orvanti.ini"});
}

TEST(ProfileWrite, KeepsTheFileModeAndFollowsALink) {
  TempFolder dir;
  const std::string real = dir.File("real.ini");
  WriteText(real, "[S]\nk=1\n");
  ::chmod(real.c_str(), 0600);
  std::filesystem::create_symlink(real, dir.File("Orvanti.ini"));
  ASSERT_TRUE(ProfileWriteString("S", "k", "2", dir.File("Orvanti.ini")));
  // Renaming a new file over the given path would put a plain file where the link was, and
  // real.ini would keep its old value.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("Orvanti.ini")));
  EXPECT_EQ(Slurp(real), "[S]\nk=2\n");
  struct stat st {};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  // The mask drops the file type bits and keeps the permission bits. Mode 0600 is narrower than
  // what a new file usually gets, so a replacement that forgot to copy the mode would show.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"Orvanti.ini", "real.ini"}));
}

TEST(ProfileWrite, KeepsBytesThatAreNotText) {
  TempFolder dir;
  const std::string path = dir.File("Orvanti.ini");
  // The zero byte is added on its own, because a string built from a literal stops at the first
  // zero.
  const std::string odd = std::string("[X]\nbin=\x01\xff") + std::string(1, '\0') + "z\n";
  WriteText(path, odd + "[S]\nk=1\n");
  ASSERT_TRUE(ProfileWriteString("S", "k", "2", path));
  EXPECT_EQ(Slurp(path), odd + "[S]\nk=2\n");
}

}  // namespace
}  // namespace kelvora

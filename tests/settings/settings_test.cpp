// LoadSettings, its corrections, the settings file's layout, ResolveSoundPath and the start-up
// sound, with the executable's folder pointed at a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/UserFiles.h"
#include "platform/sim/SimDesktop.h"
#include "settings/Config.h"
#include "settings/SaveSettings.h"
#include "settings/Settings.h"
#include "settings/SoundPath.h"
#include "settings/StartupSound.h"
#include "tests/settings/TestFolder.h"

namespace kelvora {
namespace {

using settings_test::AsOrdinaryUser;
using settings_test::RecordingSystem;
using settings_test::Slurp;
using settings_test::TempFolder;
using settings_test::WriteText;

// Settings that differ from the defaults in every field.
SettingsValues Scrambled() {
  SettingsValues v;
  v.PlaySpeed = 9;
  v.AlwaysHint = false;
  v.MinimizeToTray = true;
  v.AlwaysOnTop = false;
  v.AlwaysPlayAgain = false;
  v.PlayTime = 2;
  v.PlaySoundOnStart = true;
  v.SoundFile = "x.wav";
  v.alwayssplit = true;
  v.usepowerups = false;
  return v;
}

class SettingsFile : public ::testing::Test {
 protected:
  SettingsFile() : system_(dir_.Path()), platform_(MakePlatform()) {
    saved_ = TheSettings();
    TheSettings() = Scrambled();
  }
  ~SettingsFile() override { TheSettings() = saved_; }
  Platform MakePlatform() {
    Platform p;
    p.system = &system_;
    return p;
  }
  std::string Ini() const { return dir_.File("Orvanti.ini"); }
  void Load(const std::string& text) {
    WriteText(Ini(), text);
    LoadSettings();
  }

  TempFolder dir_;
  RecordingSystem system_;
  ScopedPlatform platform_;
  SettingsValues saved_;
};

TEST_F(SettingsFile, NoFileGivesEveryDefault) {
  EXPECT_EQ(CConfig().Path(), dir_.Path() + "Orvanti.ini");
  LoadSettings();
  const SettingsValues& s = TheSettings();
  EXPECT_EQ(s.PlaySpeed, 3);
  EXPECT_TRUE(s.AlwaysHint);
  EXPECT_FALSE(s.MinimizeToTray);
  EXPECT_TRUE(s.AlwaysOnTop);
  EXPECT_TRUE(s.AlwaysPlayAgain);
  EXPECT_EQ(s.PlayTime, 6);
  EXPECT_FALSE(s.PlaySoundOnStart);
  EXPECT_EQ(s.SoundFile, "Orvanti.wav");
  EXPECT_FALSE(s.alwayssplit);
  EXPECT_TRUE(s.usepowerups);
  EXPECT_EQ(Slurp(Ini()), "<none>") << "loading must not create the file";
}

TEST_F(SettingsFile, PlaySpeedOutsideOneToTenBecomesThree) {
  const std::pair<const char*, int> cases[] = {{"0", 3}, {"11", 3}, {"abc", 3}, {"-2", 3},
                                               {"", 3},  {"1", 1},  {"10", 10}, {" 7 ", 7}};
  for (const auto& [text, expect] : cases) {
    Load(std::string("[SPEED]\r\nPlaySpeed:=") + text + "\r\n");
    EXPECT_EQ(TheSettings().PlaySpeed, expect) << "PlaySpeed:=" << text;
  }
}

TEST_F(SettingsFile, AFinitePlayTimeForcesPlayAgainInMemoryOnly) {
  struct Case {
    const char* file;
    int playTime;
    bool playAgain;
  };
  const Case cases[] = {
      {"[AUTO-PLAY]\nPlayTime:=3\nAlwaysPlayAgain:=0\n", 3, true},
      {"[AUTO-PLAY]\nPlayTime:=0\nAlwaysPlayAgain:=0\n", 0, true},
      {"[AUTO-PLAY]\nPlayTime:=6\nAlwaysPlayAgain:=0\n", 6, false},
      {"[AUTO-PLAY]\nPlayTime:=9\nAlwaysPlayAgain:=0\n", 9, false},
      {"[AUTO-PLAY]\nPlayTime:=-1\nAlwaysPlayAgain:=0\n", -1, true},
  };
  for (const Case& c : cases) {
    Load(c.file);
    EXPECT_EQ(TheSettings().PlayTime, c.playTime) << c.file;
    EXPECT_EQ(TheSettings().AlwaysPlayAgain, c.playAgain) << c.file;
    EXPECT_EQ(Slurp(Ini()), c.file) << "the correction is not written back";
  }
}

TEST_F(SettingsFile, PlaySoundOnStartIsReadFromTheSecondKeyOnly) {
  Load("[SOUND]\nPlaySoundOnStart:=1\nSoundFile:= chime.wav \n");
  EXPECT_FALSE(TheSettings().PlaySoundOnStart);
  EXPECT_EQ(TheSettings().SoundFile, "chime.wav");
  Load("[SOUND]\nPlaySoundOnStart:=0\nPlaySoundOnStart2:=1\n");
  EXPECT_TRUE(TheSettings().PlaySoundOnStart);
}

TEST_F(SettingsFile, BoolsAreAnyNonZeroNumber) {
  Load("[GENERAL]\nAlwaysHint:=5\nAlwaysOnTop:=-1\nMinimizeToTray:=x\n[GAME]\nalwayssplit=2\n");
  EXPECT_TRUE(TheSettings().AlwaysHint);
  EXPECT_TRUE(TheSettings().AlwaysOnTop);
  EXPECT_FALSE(TheSettings().MinimizeToTray);
  EXPECT_TRUE(TheSettings().alwayssplit);
}

TEST_F(SettingsFile, SaveFromScratchWritesTheLayoutInOrder) {
  SettingsValues v;
  v.PlayTime = -1;
  v.PlaySoundOnStart = true;
  EXPECT_TRUE(WriteSettingsFile(v));
  EXPECT_EQ(Slurp(Ini()),
            "[SPEED]\nPlaySpeed:=3\n"
            "[GENERAL]\nAlwaysHint:=1\nMinimizeToTray:=0\nAlwaysOnTop:=1\n"
            "[AUTO-PLAY]\nAlwaysPlayAgain:=1\nPlayTime:=-1\n"
            "[SOUND]\nPlaySoundOnStart:=1\nPlaySoundOnStart2:=1\nSoundFile:=Orvanti.wav\n"
            "[GAME]\nalwayssplit=0\nusepowerups=1\n");
  LoadSettings();
  EXPECT_EQ(TheSettings(), v);
}

// The sound switch goes to both of its keys and so survives a save and a reload, whichever way
// it is set and whatever the two keys held before.
TEST_F(SettingsFile, PlaySoundOnStartSticksAcrossSaveAndLoad) {
  for (const char* before : {"", "[SOUND]\nPlaySoundOnStart:=1\nPlaySoundOnStart2:=0\n",
                             "[SOUND]\nPlaySoundOnStart:=0\nPlaySoundOnStart2:=1\n"}) {
    for (const bool on : {true, false}) {
      WriteText(Ini(), before);
      SettingsValues v;
      v.PlaySoundOnStart = on;
      ASSERT_TRUE(WriteSettingsFile(v));
      const std::string file = Slurp(Ini());
      const std::string digit = on ? "1" : "0";
      EXPECT_NE(file.find("PlaySoundOnStart:=" + digit + "\n"), std::string::npos) << file;
      EXPECT_NE(file.find("PlaySoundOnStart2:=" + digit + "\n"), std::string::npos) << file;
      TheSettings() = Scrambled();
      TheSettings().PlaySoundOnStart = !on;
      LoadSettings();
      EXPECT_EQ(TheSettings().PlaySoundOnStart, on) << before;
    }
  }
}

TEST_F(SettingsFile, SaveOverAUsersFileKeepsWhatItDoesNotOwn) {
  const std::string before =
      "; written by hand\r\n[GENERAL]\r\nAlwaysHint:=5\r\nTheme=dark\r\n\r\n"
      "[SOUND]\r\nPlaySoundOnStart2:=1\r\nSoundFile:=old.wav\r\n[Mine]\r\nkeep=me\r\n";
  WriteText(Ini(), before);
  SettingsValues v = Scrambled();
  ASSERT_TRUE(WriteSettingsFile(v));
  EXPECT_EQ(Slurp(Ini()),
            "; written by hand\r\n[GENERAL]\r\nAlwaysHint:=0\r\nTheme=dark\r\n"
            "MinimizeToTray:=1\r\nAlwaysOnTop:=0\r\n\r\n"
            "[SOUND]\r\nPlaySoundOnStart2:=1\r\nSoundFile:=x.wav\r\nPlaySoundOnStart:=1\r\n"
            "[Mine]\r\nkeep=me\r\n"
            "[SPEED]\r\nPlaySpeed:=9\r\n"
            "[AUTO-PLAY]\r\nAlwaysPlayAgain:=0\r\nPlayTime:=2\r\n"
            "[GAME]\r\nalwayssplit=1\r\nusepowerups=0\r\n");
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"Orvanti.ini"});
}

TEST_F(SettingsFile, AnUnwritableFileIsIgnoredAndTheReloadReadsWhatIsThere) {
  // The settings path is taken by a folder: nothing can be written or read there.
  std::filesystem::create_directory(Ini());
  EXPECT_FALSE(WriteSettingsFile(Scrambled()));
  LoadSettings();
  EXPECT_EQ(TheSettings(), SettingsValues{});
  EXPECT_TRUE(std::filesystem::is_directory(Ini()));
}

// Sets an environment variable for its lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (saved_)
      ::setenv(name_, saved_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(UserConfigDir, FollowsXdgConfigHomeElseHome) {
  ScopedEnv home("HOME", "/home/ann");
  const std::pair<const char*, const char*> cases[] = {
      {"/xdg", "/xdg/kelvora/"},
      {"/xdg/", "/xdg/kelvora/"},
      {"relative/xdg", "/home/ann/.config/kelvora/"},  // only an absolute path counts
      {"", "/home/ann/.config/kelvora/"},
      {nullptr, "/home/ann/.config/kelvora/"},
  };
  for (const auto& [xdg, expect] : cases) {
    ScopedEnv env("XDG_CONFIG_HOME", xdg);
    EXPECT_EQ(UserConfigDir(), expect) << (xdg ? xdg : "(unset)");
  }
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Installed in a folder the user may not write, the settings, the rank picture, learned glyphs
// and the debug log live in the user's config folder, made on the first save. A settings file
// beside the executable that the user may write (a portable install) is read first and updated
// in place; a read-only one shipped there is read until the first save. Run as an ordinary
// user, since permissions do not bind root.
TEST(ReadOnlyProgramFolder, KeepsTheSettingsInTheUsersConfigFolder) {
  struct Case {
    const char* name;
    std::optional<mode_t> besideMode;  // a settings file beside the executable, or none
    bool savedBeside;
  };
  const Case cases[] = {
      {"no file beside", std::nullopt, false},
      {"a file the user may write beside", 0644, true},
      {"a read-only file shipped beside", 0444, false},
  };
  const SettingsValues saved = TheSettings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder exe, home;
    RecordingSystem system(exe.Path());
    Platform p;
    p.system = &system;
    ScopedPlatform platform(p);
    const std::string config = home.Path() + "xdg/";  // not there yet
    ScopedEnv xdg("XDG_CONFIG_HOME", config.c_str());
    const std::string beside = exe.File("Orvanti.ini");
    const std::string shipped = "[SPEED]\nPlaySpeed:=7\n";
    if (c.besideMode) WriteText(beside, shipped);
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(home.Path().c_str(), 65534, 65534), 0);
      if (c.besideMode) {
        ASSERT_EQ(::chown(beside.c_str(), 65534, 65534), 0);
      }
    }
    if (c.besideMode) ::chmod(beside.c_str(), *c.besideMode);
    ::chmod(exe.Path().c_str(), 0555);

    const bool ok = AsOrdinaryUser([&] {
      auto check = [](bool good, const char* what) {
        if (!good) std::fprintf(stderr, "failed: %s\n", what);
        return good;
      };
      bool good = true;
      LoadSettings();
      good &= check(TheSettings().PlaySpeed == (c.besideMode ? 7 : 3), "first load");
      good &= check(WriteSettingsFile(Scrambled()), "save");
      TheSettings() = SettingsValues{};
      LoadSettings();
      SettingsValues expect = Scrambled();
      expect.AlwaysPlayAgain = true;  // the load's correction for a finite play time
      good &= check(TheSettings() == expect, "reload after save");
      const std::string place = c.savedBeside ? exe.Path() : config + "kelvora/";
      good &= check(CConfig().Path() == place + "Orvanti.ini", "settings path");
      good &= check(UserFileToWrite("rank.bmp") == config + "kelvora/rank.bmp", "rank.bmp");
      good &= check(UserFileToWrite("DebugLog.txt") == config + "kelvora/DebugLog.txt", "log");
      return good;
    });
    EXPECT_TRUE(ok);
    ::chmod(exe.Path().c_str(), 0755);

    const std::string inConfig = config + "kelvora/Orvanti.ini";
    if (c.savedBeside) {
      EXPECT_NE(Slurp(beside).find("PlaySpeed:=9\n"), std::string::npos) << Slurp(beside);
    } else {
      EXPECT_NE(Slurp(inConfig).find("PlaySpeed:=9\n"), std::string::npos) << Slurp(inConfig);
      EXPECT_EQ(Slurp(beside), c.besideMode ? shipped : "<none>");
      EXPECT_EQ(ModeOf(config), 0700u);
      EXPECT_EQ(ModeOf(config + "kelvora"), 0700u);
    }
    EXPECT_EQ(exe.Names().size(), c.besideMode ? 1u : 0u) << "nothing else beside the program";
  }
  TheSettings() = saved;
}

// Installed in a system program folder, the user's files go to the config folder also when
// the folder may be written (root runs the program), so nothing lands among the system's
// programs.
TEST(SystemProgramFolder, KeepsTheUsersFilesInTheConfigFolderAlsoForRoot) {
  TempFolder home;
  const std::string config = home.Path() + "xdg/";
  ScopedEnv xdg("XDG_CONFIG_HOME", config.c_str());
  for (const char* folder : {"/usr/bin/", "/usr/games/", "/usr/local/bin/", "/usr/bin"}) {
    SCOPED_TRACE(folder);
    RecordingSystem system(folder);
    Platform p;
    p.system = &system;
    ScopedPlatform platform(p);
    for (const char* name : {"Orvanti.ini", "rank.bmp", "unknown", "DebugLog.txt"})
      EXPECT_EQ(UserFileToWrite(name), config + "kelvora/" + name);
    EXPECT_EQ(CConfig().Path(), config + "kelvora/Orvanti.ini");
  }
  // A program file beside it is still read from there when the config folder has none.
  RecordingSystem system("/usr/bin/");
  Platform p;
  p.system = &system;
  ScopedPlatform platform(p);
  EXPECT_EQ(UserFileToRead("env"), "/usr/bin/env");
}

TEST(ResolveSoundPath, MapsSettingsOntoTheExecutablesFolder) {
  TempFolder unused;
  const std::pair<const char*, const char*> cases[] = {
      {"Orvanti.wav", "/opt/kelvora/Orvanti.wav"},
      {"sounds/start.wav", "/opt/kelvora/sounds/start.wav"},
      {"sounds\\start.wav", "/opt/kelvora/sounds/start.wav"},
      {"\\Media\\ding.wav", "/opt/kelvora/Media/ding.wav"},
      {"sounds//deep\\\\a.wav", "/opt/kelvora/sounds/deep/a.wav"},
      {"/usr/share/sounds/ding.wav", "/usr/share/sounds/ding.wav"},
      {"/odd\\name.wav", "/odd\\name.wav"},
      {"noext", "/opt/kelvora/noext"},
      {"C:\\Media\\ding.wav", "/opt/kelvora/C:/Media/ding.wav"},
  };
  for (const char* exeDir : {"/opt/kelvora/", "/opt/kelvora", "/opt//kelvora/"}) {
    RecordingSystem system(exeDir);
    Platform p;
    p.system = &system;
    ScopedPlatform scoped(p);
    for (const auto& [setting, expect] : cases)
      EXPECT_EQ(ResolveSoundPath(setting), expect) << setting << " in " << exeDir;
  }
}

// On the simulated desktop: the start-up path plays ResolveSoundPath(SoundFile), and only when
// the sound is switched on and a file is named.
TEST(StartupSound, PlaysTheResolvedFileWhenSwitchedOn) {
  TempFolder dir;
  SimDesktop desktop;
  desktop.SetExecutableDir(dir.Path());
  ScopedPlatform platform(desktop.AsPlatform());
  const SettingsValues saved = TheSettings();
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"[SOUND]\nPlaySoundOnStart2:=1\nSoundFile:=sounds\\start.wav\n",
       {dir.Path() + "sounds/start.wav"}},
      {"[SOUND]\nPlaySoundOnStart2:=1\n", {dir.Path() + "Orvanti.wav"}},
      {"[SOUND]\nPlaySoundOnStart2:=1\nSoundFile:=/usr/share/ding.wav\n", {"/usr/share/ding.wav"}},
      {"[SOUND]\nPlaySoundOnStart2:=1\nSoundFile:=\n", {}},
      {"[SOUND]\nPlaySoundOnStart:=1\nSoundFile:=a.wav\n", {}},
  };
  for (const auto& [file, expect] : cases) {
    WriteText(dir.File("Orvanti.ini"), file);
    const std::size_t before = desktop.SoundsPlayed().size();
    LoadSettings();
    PlayStartupSound();
    std::vector<std::string> played(desktop.SoundsPlayed().begin() + before,
                                    desktop.SoundsPlayed().end());
    EXPECT_EQ(played, expect) << file;
  }
  TheSettings() = saved;
}

}  // namespace
}  // namespace kelvora

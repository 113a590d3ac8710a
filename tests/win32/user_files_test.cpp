// Where the user's files go on Windows, through the real UserFiles code with the executable's
// folder a temporary one: %APPDATA%\Kelvora\ for an installed copy, beside the program for a
// portable one (a writable "Orvanti.ini" there).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Platform.h"
#include "platform/UserFiles.h"
#include "platform/WideText.h"
#include "tests/support/FolderSystem.h"
#include "tests/support/TempDir.h"

namespace kelvora {
namespace {

using testing::FolderSystem;
using testing::TempDir;
using testing::WriteText;

// %APPDATA% as the environment names it, with '/' and Kelvora's folder.
std::string ExpectedConfigDir() {
  const char* appData = std::getenv("APPDATA");
  std::string dir = appData ? appData : "";
  for (char& c : dir)
    if (c == '\\') c = '/';
  return dir + "/Kelvora/";
}

// A user file that nothing but this test writes.
constexpr const char* kShipped = "kelvora-test-rank.bmp";

bool IsFolder(const std::string& path) {
  const DWORD a = GetFileAttributesW(WidenPath(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

TEST(UserFilesOnWindows, InstalledOrPortable) {
  ASSERT_NE(std::getenv("APPDATA"), nullptr);
  const std::string config = ExpectedConfigDir();
  struct Case {
    const char* name;
    bool settingsBeside;  // "Orvanti.ini" lies beside the program
    bool readOnly;        // ... and may not be written
    bool rankBeside;      // a shipped picture lies beside the program
    bool portable;        // files are written beside the program
  };
  const Case cases[] = {
      {"installed: no settings file beside it", false, false, false, false},
      {"installed, a picture shipped beside it", false, false, true, false},
      {"portable: a writable settings file beside it", true, false, false, true},
      {"a read-only settings file beside it", true, true, false, false},
  };
  for (const Case& c : cases) {
    TempDir exeDir("kelvora-exe");
    ASSERT_TRUE(exeDir.Ok());
    const std::string ini = exeDir.File("Orvanti.ini");
    if (c.settingsBeside) {
      WriteText(ini, "[GENERAL]\n");
      if (c.readOnly) SetFileAttributesW(WidenPath(ini).c_str(), FILE_ATTRIBUTE_READONLY);
    }
    if (c.rankBeside) WriteText(exeDir.File(kShipped), "BM");
    FolderSystem system(exeDir.Path());
    Platform platform = ThePlatform();
    platform.system = &system;
    ScopedPlatform scoped(platform);

    const std::string home = c.portable ? exeDir.Path() : config;
    EXPECT_EQ(UserConfigDir(), config) << c.name;
    EXPECT_EQ(UserFileToWrite("rank.bmp"), home + "rank.bmp") << c.name;
    EXPECT_EQ(UserFileToWrite("Orvanti.ini"), home + "Orvanti.ini") << c.name;
    EXPECT_EQ(UserFileToWrite("unknown"), home + "unknown") << c.name;
    if (!c.portable) {
      EXPECT_TRUE(IsFolder(config)) << c.name << ": made on the first write";
    }
    // Read where it is written; a copy shipped beside the program until the user's own exists.
    EXPECT_EQ(UserFileToRead(kShipped), c.rankBeside ? exeDir.File(kShipped) : home + kShipped)
        << c.name;
    if (!c.portable) {
      WriteText(config + kShipped, "BM");
      EXPECT_EQ(UserFileToRead(kShipped), config + kShipped) << c.name;
      DeleteFileW(WidenPath(config + kShipped).c_str());
    }
    if (c.readOnly) SetFileAttributesW(WidenPath(ini).c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

}  // namespace
}  // namespace kelvora

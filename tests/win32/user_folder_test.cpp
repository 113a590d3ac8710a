// A user whose folder's name is not ASCII (C:\Users\José\): the debug log, the learned glyphs
// and the sound dialog's starting folder are named to Windows in UTF-16, as the settings are,
// so they land in (and start from) that folder and not in one named by the UTF-8 bytes read in
// the ANSI code page ("JosÃ©").
#include <windows.h>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <cstdio>
#include <string>

#include "image/DibImage.h"
#include "image/DibImageBMP.h"
#include "platform/DebugLog.h"
#include "platform/Platform.h"
#include "platform/UserFiles.h"
#include "platform/WideText.h"
#include "screen/TextRecog.h"
#include "settings/dialog/SoundFileText.h"
#include "tests/support/FolderSystem.h"
#include "tests/support/TempDir.h"

namespace kelvora {
namespace {

using testing::FolderSystem;
using testing::TempDir;

bool IsFile(const std::string& path) {
  const DWORD a = GetFileAttributesW(WidenPath(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadAll(const std::string& path) {
  std::string text;
  if (std::FILE* f = OpenUserFile(path, "r")) {
    char buffer[512];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

TEST(NonAsciiUserFolder, LogGlyphsAndSoundDialogUseTheFolder) {
  TempDir temp("kelvora-user");
  ASSERT_TRUE(temp.Ok());
  const std::string folder = temp.Path() + "Jos\xc3\xa9/";  // "José/", UTF-8
  ASSERT_TRUE(CreateDirectoryW(WidenPath(folder).c_str(), nullptr));
  // A portable copy there: every user file is kept beside the program.
  std::FILE* ini = OpenUserFile(folder + "Orvanti.ini", "w");
  ASSERT_NE(ini, nullptr);
  std::fputs("[GENERAL]\n", ini);
  std::fclose(ini);
  FolderSystem system(folder);
  Platform platform = ThePlatform();
  platform.system = &system;
  ScopedPlatform scoped(platform);

  // The log: one line per message, the old log gone at the first message of a run.
  ResetDebugLog();
  WriteDebugLog("first %d", 1);
  WriteDebugLog("second");
  EXPECT_EQ(ReadAll(folder + "DebugLog.txt"), "first 1\nsecond\n");
  ResetDebugLog();
  WriteDebugLog("next run");
  EXPECT_EQ(ReadAll(folder + "DebugLog.txt"), "next run\n");

  // A learned glyph: the folder "unknown" made there, the picture saved in it.
  ResetLearningState();
  DibImagePtr glyph = MakePicture(4, 3);
  ASSERT_TRUE(glyph);
  for (std::int32_t y = 0; y < 3; ++y)
    for (std::int32_t x = 0; x < 4; ++x) glyph->WritePixel(x, y, x == 1 ? 0x000000 : 0xFFFFFF);
  TextRecog::LearnGlyph(*glyph, 0xFFFFFF, TextRecog::LearnPrefix());
  EXPECT_TRUE(IsFile(folder + "unknown/new_lett_1.bmp"));
  EXPECT_TRUE(ReadBmpFile(folder + "unknown/new_lett_1.bmp"));
  EXPECT_NE(ReadAll(folder + "DebugLog.txt").find("'new lett 1'"), std::string::npos);

  // The sound dialog starts in the sound file's folder, and a file picked there is kept by the
  // name that plays it.
  const std::string sound = folder + "Orvanti.wav";
  const wxString start = wxFileName(FileSystemText(sound)).GetPath();
  EXPECT_TRUE(wxFileName::DirExists(start)) << start.utf8_string();
  EXPECT_TRUE(start.EndsWith(L"Jos\u00e9")) << start.utf8_string();
  EXPECT_EQ(PickedFileBytes(FileSystemText(sound)), sound);
  ResetLearningState();
}

}  // namespace
}  // namespace kelvora

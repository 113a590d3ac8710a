// The real sound service: through a sound stack the test knows (below), whatever the machine has,
// playing returns at once and nothing is reported, for any file or none.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>

#include "platform/sound/LinuxSystem.h"
#include "tests/settings/TestFolder.h"

namespace kelvora {
namespace {

using settings_test::TempFolder;
using settings_test::WriteText;

// A short 8-bit mono PCM WAV file.
void WriteWav(const std::string& path) {
  const std::uint32_t samples = 2205, rate = 22050;
  auto u32 = [](std::ofstream& o, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [](std::ofstream& o, std::uint16_t v) {
    o.put(static_cast<char>(v & 0xFF));
    o.put(static_cast<char>(v >> 8));
  };
  std::ofstream o(path, std::ios::binary);
  o.write("RIFF", 4);
  u32(o, 36 + samples);
  o.write("WAVEfmt ", 8);
  u32(o, 16);
  u16(o, 1);  // PCM
  u16(o, 1);  // mono
  u32(o, rate);
  u32(o, rate);
  u16(o, 1);
  u16(o, 8);
  o.write("data", 4);
  u32(o, samples);
  for (std::uint32_t i = 0; i < samples; ++i) o.put(static_cast<char>(i % 64 < 32 ? 96 : 160));
}

TEST(LinuxSystem, ExecutableDirIsTheFolderOfTheRunningProgram) {
  LinuxSystem system;
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  ASSERT_GT(n, 0);
  std::string exe(buf, static_cast<std::size_t>(n));
  EXPECT_EQ(system.ExecutableDir(), exe.substr(0, exe.rfind('/') + 1));
}

// The sound goes through a sound stack the test knows, not the machine's: libcanberra's ALSA
// driver, and an ALSA configuration of the test's own whose default device is ALSA's null
// device. A desktop's default device is PipeWire's or PulseAudio's ALSA plugin, which keeps
// memory until the process ends (the leak checker reports it from the unloaded module), and
// libcanberra would otherwise talk to the user's sound server and play the sounds aloud.
// Everything else, Kelvora's own code, libcanberra and ALSA, is still checked for leaks.
void UseKnownSoundStack(const TempFolder& dir) {
  const std::string config = dir.File("asound.conf");
  WriteText(config, "pcm.!default {\n  type null\n}\n");
  ::setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
  ::setenv("CANBERRA_DRIVER", "alsa", 1);
}

TEST(LinuxSystem, PlayingAnyFileOrNoneReportsNothing) {
  TempFolder dir;
  UseKnownSoundStack(dir);
  WriteWav(dir.File("ding.wav"));
  WriteText(dir.File("text.wav"), "not a sound");
  LinuxSystem system;
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  for (const std::string& path : {std::string(), dir.File("missing.wav"), dir.File("text.wav"),
                                  dir.File("ding.wav"), dir.Path(), dir.File("ding.wav")})
    system.PlaySoundFile(path);
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
}

}  // namespace
}  // namespace kelvora

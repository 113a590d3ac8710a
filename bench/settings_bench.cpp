// The settings file: a start-up load (ten reads), an OK of the options dialog (ten atomic
// writes, each synced to disk) and one lookup in memory.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/Platform.h"
#include "settings/ProfileText.h"
#include "settings/SaveSettings.h"
#include "settings/Settings.h"

namespace {

const char kTypicalFile[] =
    "[SPEED]\r\nPlaySpeed:=4\r\n[GENERAL]\r\nAlwaysHint:=1\r\nMinimizeToTray:=0\r\n"
    "AlwaysOnTop:=1\r\n[AUTO-PLAY]\r\nAlwaysPlayAgain:=1\r\nPlayTime:=6\r\n[SOUND]\r\n"
    "PlaySoundOnStart:=1\r\nPlaySoundOnStart2:=1\r\nSoundFile:=Orvanti.wav\r\n[GAME]\r\n"
    "alwayssplit=0\r\nusepowerups=1\r\n";

class BenchSystem : public kelvora::SystemService {
 public:
  explicit BenchSystem(std::string dir) : dir_(std::move(dir)) {}
  std::string ExecutableDir() override { return dir_; }
  void PlaySoundFile(const std::string&) override {}
  void OpenUrl(const std::string&) override {}

 private:
  std::string dir_;
};

// A temporary executable folder holding a typical settings file, in force while it lives.
class SettingsFolder {
 public:
  SettingsFolder() {
    std::string pattern = std::filesystem::temp_directory_path() / "kelvora-bench-XXXXXX";
    dir_ = std::string(mkdtemp(pattern.data())) + "/";
    std::ofstream(dir_ + "Orvanti.ini", std::ios::binary) << kTypicalFile;
    system_ = std::make_unique<BenchSystem>(dir_);
    kelvora::Platform p = kelvora::ThePlatform();
    p.system = system_.get();
    scoped_ = std::make_unique<kelvora::ScopedPlatform>(p);
  }
  ~SettingsFolder() {
    scoped_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::string dir_;
  std::unique_ptr<BenchSystem> system_;
  std::unique_ptr<kelvora::ScopedPlatform> scoped_;
};

void BM_LoadSettings(benchmark::State& state) {
  SettingsFolder folder;
  for (auto _ : state) kelvora::LoadSettings();
}
BENCHMARK(BM_LoadSettings);

void BM_SaveSettings(benchmark::State& state) {
  SettingsFolder folder;
  kelvora::SettingsValues v;
  for (auto _ : state) {
    // Every value changes, so each of the ten writes replaces the file (the worst case).
    v.PlaySpeed = v.PlaySpeed % 10 + 1;
    v.AlwaysHint = !v.AlwaysHint;
    v.MinimizeToTray = !v.MinimizeToTray;
    v.AlwaysOnTop = !v.AlwaysOnTop;
    v.AlwaysPlayAgain = !v.AlwaysPlayAgain;
    v.PlayTime = (v.PlayTime + 1) % 7;
    v.PlaySoundOnStart = !v.PlaySoundOnStart;
    v.SoundFile = v.AlwaysHint ? "a.wav" : "b.wav";
    v.alwayssplit = !v.alwayssplit;
    v.usepowerups = !v.usepowerups;
    benchmark::DoNotOptimize(kelvora::WriteSettingsFile(v));
  }
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMillisecond);

void BM_ProfileLookup(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(kelvora::ProfileLookup(kTypicalFile, "game", "USEPOWERUPS"));
}
BENCHMARK(BM_ProfileLookup);

}  // namespace

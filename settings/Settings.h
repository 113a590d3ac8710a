#pragma once
// The ten settings values, process-wide, named after their keys in the settings file, and
// LoadSettings, which fills them from the file. They belong to the user-interface thread; the
// engine gets alwayssplit and usepowerups copied into its search inputs.
#include <string>

namespace kelvora {

struct SettingsValues {
  int PlaySpeed = 3;  // 1 (fastest) .. 10 (slowest)
  bool AlwaysHint = true;
  bool MinimizeToTray = false;
  bool AlwaysOnTop = true;
  bool AlwaysPlayAgain = true;
  int PlayTime = 6;  // 0..5: 1, 2, 4, 8, 16, 24 hours; 6: no limit
  bool PlaySoundOnStart = false;
  std::string SoundFile = "Orvanti.wav";
  bool alwayssplit = false;
  bool usepowerups = true;

  bool operator==(const SettingsValues&) const = default;
};

// The settings in force.
SettingsValues& TheSettings();

// Sections and keys of the settings file.
namespace settings_keys {
inline constexpr const char* kSpeed = "SPEED";
inline constexpr const char* kGeneral = "GENERAL";
inline constexpr const char* kAutoPlay = "AUTO-PLAY";
inline constexpr const char* kSound = "SOUND";
inline constexpr const char* kGame = "GAME";
inline constexpr const char* kPlaySpeed = "PlaySpeed:";
inline constexpr const char* kAlwaysHint = "AlwaysHint:";
inline constexpr const char* kMinimizeToTray = "MinimizeToTray:";
inline constexpr const char* kAlwaysOnTop = "AlwaysOnTop:";
inline constexpr const char* kAlwaysPlayAgain = "AlwaysPlayAgain:";
inline constexpr const char* kPlayTime = "PlayTime:";
// PlaySoundOnStart is read from "PlaySoundOnStart2:" and written to it and to the older
// "PlaySoundOnStart:", which older files and other programs still read.
inline constexpr const char* kPlaySoundOnStartRead = "PlaySoundOnStart2:";
inline constexpr const char* kPlaySoundOnStartOld = "PlaySoundOnStart:";
inline constexpr const char* kSoundFile = "SoundFile:";
inline constexpr const char* kAlwaysSplit = "alwayssplit";
inline constexpr const char* kUsePowerups = "usepowerups";
}  // namespace settings_keys

inline constexpr int kPlayTimeNoLimit = 6;

// True when speed is a valid PlaySpeed (1..10).
inline bool PlaySpeedInRange(int speed) {
  return speed >= 1 && speed <= 10;
}

// Reads every setting from the settings file (defaults for what is missing) and applies the
// corrections: PlaySpeed outside 1..10 becomes 3; a finite PlayTime forces AlwaysPlayAgain on.
void LoadSettings();

}  // namespace kelvora

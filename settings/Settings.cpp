#include "settings/Settings.h"

#include "settings/Config.h"

namespace kelvora {

SettingsValues& TheSettings() {
  static SettingsValues values;
  return values;
}

void LoadSettings() {
  using namespace settings_keys;
  const SettingsValues defaults;
  const CConfig config;
  SettingsValues& s = TheSettings();
  s.PlaySpeed = config.GetInt(kSpeed, kPlaySpeed, defaults.PlaySpeed);
  s.AlwaysHint = config.GetInt(kGeneral, kAlwaysHint, defaults.AlwaysHint) != 0;
  s.MinimizeToTray = config.GetInt(kGeneral, kMinimizeToTray, defaults.MinimizeToTray) != 0;
  s.AlwaysOnTop = config.GetInt(kGeneral, kAlwaysOnTop, defaults.AlwaysOnTop) != 0;
  s.AlwaysPlayAgain = config.GetInt(kAutoPlay, kAlwaysPlayAgain, defaults.AlwaysPlayAgain) != 0;
  s.PlayTime = config.GetInt(kAutoPlay, kPlayTime, defaults.PlayTime);
  s.PlaySoundOnStart = config.GetInt(kSound, kPlaySoundOnStartRead, defaults.PlaySoundOnStart) != 0;
  s.SoundFile = config.GetString(kSound, kSoundFile, defaults.SoundFile);
  s.alwayssplit = config.GetInt(kGame, kAlwaysSplit, defaults.alwayssplit) != 0;
  s.usepowerups = config.GetInt(kGame, kUsePowerups, defaults.usepowerups) != 0;

  if (!PlaySpeedInRange(s.PlaySpeed)) s.PlaySpeed = 3;
  if (s.PlayTime < kPlayTimeNoLimit && !s.AlwaysPlayAgain) s.AlwaysPlayAgain = true;
}

}  // namespace kelvora

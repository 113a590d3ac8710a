#include "settings/SaveSettings.h"

#include "settings/Config.h"

namespace kelvora {

bool WriteSettingsFile(const SettingsValues& v) {
  using namespace settings_keys;
  const CConfig config;
  bool ok = true;
  ok &= config.WriteInt(kSpeed, kPlaySpeed, v.PlaySpeed);
  ok &= config.WriteInt(kGeneral, kAlwaysHint, v.AlwaysHint ? 1 : 0);
  ok &= config.WriteInt(kGeneral, kMinimizeToTray, v.MinimizeToTray ? 1 : 0);
  ok &= config.WriteInt(kGeneral, kAlwaysOnTop, v.AlwaysOnTop ? 1 : 0);
  ok &= config.WriteInt(kAutoPlay, kAlwaysPlayAgain, v.AlwaysPlayAgain ? 1 : 0);
  ok &= config.WriteInt(kAutoPlay, kPlayTime, v.PlayTime);
  ok &= config.WriteInt(kSound, kPlaySoundOnStartOld, v.PlaySoundOnStart ? 1 : 0);
  ok &= config.WriteInt(kSound, kPlaySoundOnStartRead, v.PlaySoundOnStart ? 1 : 0);
  ok &= config.WriteString(kSound, kSoundFile, v.SoundFile);
  ok &= config.WriteInt(kGame, kAlwaysSplit, v.alwayssplit ? 1 : 0);
  ok &= config.WriteInt(kGame, kUsePowerups, v.usepowerups ? 1 : 0);
  return ok;
}

}  // namespace kelvora

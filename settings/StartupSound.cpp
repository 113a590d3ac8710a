/*
 * Plays the configured sound through the platform's system service, doing nothing when it is
 * switched off or unnamed.
 */
#include "settings/StartupSound.h"

#include "platform/Platform.h"
#include "settings/Settings.h"
#include "settings/SoundPath.h"

namespace kelvora {

void PlayStartupSound() {
  const SettingsValues& s = TheSettings();
  if (!s.PlaySoundOnStart || s.SoundFile.empty()) return;
  ThePlatform().system->PlaySoundFile(ResolveSoundPath(s.SoundFile));
}

}  // namespace kelvora

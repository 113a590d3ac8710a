#pragma once
#include "settings/Settings.h"

namespace kelvora {

// Writes the ten values to the settings file, one profile write each, in the file's layout
// order: SPEED (PlaySpeed:), GENERAL (AlwaysHint:, MinimizeToTray:, AlwaysOnTop:), AUTO-PLAY
// (AlwaysPlayAgain:, PlayTime:), SOUND (PlaySoundOnStart:, PlaySoundOnStart2:, SoundFile:),
// GAME (alwayssplit, usepowerups). The sound switch goes to both of its keys, so that the
// reload, which reads "PlaySoundOnStart2:", keeps it. Numbers and bools are written as "%d" (bools
// as 0 or 1). A write that fails is skipped; the result says whether all ten worked.
bool WriteSettingsFile(const SettingsValues& values);

}  // namespace kelvora

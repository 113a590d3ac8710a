#pragma once

namespace kelvora {

// The start-up sound: when PlaySoundOnStart is set and SoundFile is not empty, starts playing
// ResolveSoundPath(SoundFile) and returns at once. A missing or unplayable file plays nothing.
void PlayStartupSound();

}  // namespace kelvora

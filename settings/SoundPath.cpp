/*
 * Turns a sound-file setting into a path: text starting with '/' passes through untouched,
 * anything else is joined to the executable's folder and cleaned in one pass.
 */
#include "settings/SoundPath.h"

#include "platform/Platform.h"

namespace kelvora {

std::string ResolveSoundPath(const std::string& soundFile) {
  if (!soundFile.empty() && soundFile.front() == '/') return soundFile;
  std::string joined = ThePlatform().system->ExecutableDir() + "/" + soundFile;
  std::string out;
  out.reserve(joined.size());
  for (char c : joined) {
    // Converted before the duplicate test, so "\sounds\\start.wav" also collapses, to
    // "/sounds/start.wav" after the folder.
    if (c == '\\') c = '/';
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out.push_back(c);
  }
  return out;
}

}  // namespace kelvora

#pragma once
// Turns the SoundFile setting (or the options dialog's sound-file text) into a file path.
#include <string>

namespace kelvora {

// An absolute path (one beginning with '/') is returned as it is. Anything else names a file
// relative to the executable's folder: backslashes (as older settings files hold them) are read
// as '/', a leading separator does not leave that folder, and doubled separators collapse. So
// "Orvanti.wav" is the file beside the executable, and "sounds\start.wav" or
// "\sounds\start.wav" the one in its "sounds" subfolder. A Windows drive path from an old
// file ("C:\Media\ding.wav") names nothing on this system; it is taken relative like any
// other text and so plays nothing unless such a file exists there.
std::string ResolveSoundPath(const std::string& soundFile);

}  // namespace kelvora

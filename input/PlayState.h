#pragma once
// The play-state flags. The play controller owns them and sets them; move execution reads
// autoPlayOn and playHintMode between actions through a reference, so that a stop pressed
// during a wait takes effect before the next click.
namespace kelvora {

struct PlayFlags {
  bool autoPlayOn = false;    // auto-play (or Play Hint) is running
  bool playHintMode = false;  // the current move is a Play Hint
  bool moveIdle = true;       // no move is being played (a second one must not start)
};

}  // namespace kelvora

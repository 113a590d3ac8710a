#pragma once
// The play-state flags that move execution reads between actions. The play controller owns and
// sets them; they live here, below both, so that move execution can test them without depending
// on the controller.
namespace kelvora {

struct PlayFlags {
  bool autoPlayOn = false;    // auto-play (or Play Hint) is running
  bool playHintMode = false;  // the current move is a Play Hint
  bool moveIdle = true;       // no move is being played (a second one must not start)
};
PlayFlags& ThePlayFlags();

}  // namespace kelvora

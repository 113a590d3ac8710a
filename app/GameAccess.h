#pragma once
// What the play controller needs of the game: finding it, reading it, asking for a move and
// playing it. One realisation (MakeGameAccess) sits on the screen reader, the engine and move
// execution; the controller sees only these plain values.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Statistics.h"
#include "input/MoveExecution.h"
#include "input/PlayState.h"
#include "platform/Types.h"
#include "screen/ScreenReading.h"

namespace kelvora {

// One look at the game: what the read saw, and a checksum of everything a move depends on
// (signature, hand, pick spots): equal keys mean the screen looked the same.
struct GameReading {
  ScreenReading screen;
  std::uint64_t key = 0;
  const std::string& signature() const { return screen.signature; }
};

class GameAccess : public StatisticsSource {
 public:
  virtual ~GameAccess() = default;

  // Window and area.
  virtual bool HasGameWindow() = 0;
  virtual bool IsGameAreaFound() = 0;
  // Searches every top-level window and locates the game area; true when found.
  virtual bool FindGameArea() = 0;
  bool IsGameInForeground() override = 0;
  // Brings the game window to the front; false when the desktop kept another window there.
  virtual bool ActivateGame() = 0;
  // A newly chosen window waits to settle before its zoom is reset.
  virtual bool ZoomResetPending() = 0;
  bool AnchorInLeftThird() override = 0;

  // Reading.
  virtual GameReading ReadScreenState() = 0;
  std::int32_t ReadTokensWon() override = 0;
  std::int32_t ReadScore() override = 0;

  // Deciding. DecideMove never blocks; with searching set the answer arrives later.
  virtual Decision DecideMove(const GameReading& reading) = 0;
  virtual bool EngineBusy() = 0;
  // After a background search: the button its answer names (empty when it names none) and the
  // target point it wrote.
  virtual Decision PollDeferred() = 0;

  // Playing. The controller owns the play flags and publishes every change here; move
  // execution stops between actions once auto-play is off.
  virtual void SetPlayFlags(const PlayFlags& flags) = 0;
  // Plays the list on the latest reading; code 19 clicks around target.
  virtual MoveResult PlayActionList(const ActionList& list, Point target) = 0;

  // The maker's bug-report dialog is open ("libBRDlg", "Send Bug Report").
  virtual bool BugReportWindowOpen() = 0;
  // The game's browser window the screen reader holds; kNoWindow before one has been found.
  virtual WindowId GameWindow() = 0;
};

// The realisation on the screen reader, the engine and move execution of this build. It owns
// the one GameScreen and the one Engine of the run.
std::unique_ptr<GameAccess> MakeGameAccess();

}  // namespace kelvora

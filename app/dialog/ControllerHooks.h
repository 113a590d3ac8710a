#pragma once
// Where the play controller plugs into the main window. The window calls these on the
// user-interface thread; an empty function means "nothing to do" (the window then behaves as a
// window without a controller: the play buttons do nothing).
#include <functional>

namespace kelvora {

struct ControllerHooks {
  // Commands of the play buttons: 1003 AutoPlay (Stop while auto-play runs), 1004 Show Hint,
  // 1005 Play Hint. 1006 Collapse is the window's own.
  std::function<void()> onAutoPlay;
  std::function<void()> onShowHint;
  std::function<void()> onPlayHint;
  // The last step of start-up, after the window's own steps: arm the search tick (104, 500 ms)
  // and the clock enable (108, 60 s).
  std::function<void()> onStarted;
  // A stop from outside the window (`kelvora --stop`): auto-play ends as when the user holds
  // the button still; nothing starts.
  std::function<void()> onStopCommand;
  // The window was minimised with MinimizeToTray on: arm timer 103 (100 ms, once) whose handler
  // calls HideToTray(). Empty: the window arms that timer itself.
  std::function<void()> onMinimizeToTray;
  // The window is closing (before the tray icon is removed and the window destroyed): stop
  // timers and play.
  std::function<void()> onClose;
};

}  // namespace kelvora

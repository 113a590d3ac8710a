#pragma once
// `window`: the game in a native X11 window titled "Marivo" (class "MarivoTable"), shown 1:1
// and played with the mouse.
#include "table/app/GameHost.h"

namespace marivo::app {

// Runs until the window is closed; the process's exit status (1 when there is no display).
int RunWindow(GameHost& host);

}  // namespace marivo::app

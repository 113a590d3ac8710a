#include <windows.h>

#include "table/app/StopSignal.h"

namespace marivo::app {

namespace {

// Manual-reset events, made once and kept for the life of the process (the console's handler
// runs on a thread of its own and may still run at exit).
HANDLE stopRequested = nullptr;
HANDLE stopped = nullptr;

// How long a closing console (or a log-off) waits for the server to stop; the system ends the
// process a few seconds after the handler returns anyway.
constexpr DWORD kCloseWaitMs = 4000;

BOOL WINAPI OnConsoleControl(DWORD type) {
  switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      SetEvent(stopRequested);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The process ends when this returns: let the server stop first.
      SetEvent(stopRequested);
      WaitForSingleObject(stopped, kCloseWaitMs);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void CatchStopRequests() {
  if (stopRequested) return;
  stopRequested = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  stopped = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Ctrl+C reaches the handlers even when the program was started with it ignored (a new
  // process group).
  SetConsoleCtrlHandler(nullptr, FALSE);
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void WaitForStopRequest() {
  if (stopRequested) WaitForSingleObject(stopRequested, INFINITE);
}

void StopRequestHandled() {
  if (stopped) SetEvent(stopped);
}

}  // namespace marivo::app

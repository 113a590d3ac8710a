#pragma once
// How `serve` learns that it should stop, which differs by system: SIGINT or SIGTERM on POSIX;
// Ctrl+C, Ctrl+Break or the console closing on Windows.
namespace marivo::app {

// Takes the stop requests over from the default handling (which would end the process at
// once). Called once, before any thread starts, so that every thread inherits the setting.
void CatchStopRequests();

// Blocks until a stop is requested.
void WaitForStopRequest();

// Says that the program has stopped serving: a closing console, which ends the process as soon
// as it is told, waits for this.
void StopRequestHandled();

}  // namespace marivo::app

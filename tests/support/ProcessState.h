#pragma once
// Puts Kelvora's process-wide state back to how a fresh process has it: the screen reader, the
// text recogniser's learning, the capture, the engine (after its background search has ended),
// the settings and the play flags. Tests call it before and after they touch any of them.
namespace kelvora::testing {

// False when the engine's background search did not end in time (the rest is reset anyway).
bool ResetProcessState();
// The engine's part of it: once its background search has ended, no search inputs, no last
// searched signature or hand, no options change pending and no target. False when the search
// did not end in time (the rest is reset anyway).
bool ResetEngineState();

}  // namespace kelvora::testing

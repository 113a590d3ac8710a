#pragma once
// The diagnostics log "DebugLog.txt" (UserFileToWrite): one line per message. The first
// message of a run deletes the log the previous run left. Failures are silent.
namespace kelvora {

// Appends one line; the first message of a run deletes the old log first.
void WriteDebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Makes the next message the first of a run again (a fresh process; for tests and tools that
// stand for several runs).
void ResetDebugLog();

}  // namespace kelvora

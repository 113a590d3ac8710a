#pragma once
// A Windows program started by a test under Wine (or on Windows): its own folder as the
// working folder, ended with everything it started (a job object) when the object goes.
#include <chrono>
#include <string>
#include <vector>

namespace kelvora::testing {

class WinProgram {
 public:
  // exe and args are UTF-8; each argument is quoted as the C runtime splits a command line.
  WinProgram(const std::string& exe, const std::vector<std::string>& args,
             const std::string& workingDir = {});
  ~WinProgram();
  WinProgram(const WinProgram&) = delete;
  WinProgram& operator=(const WinProgram&) = delete;

  bool Started() const { return process_ != nullptr; }
  unsigned long ProcessId() const { return pid_; }
  bool Running() const;
  // Waits for it to end: its exit code, or -1 when it is still running at the deadline.
  int Wait(std::chrono::milliseconds timeout);

 private:
  void* process_ = nullptr;  // HANDLE
  void* job_ = nullptr;      // HANDLE
  unsigned long pid_ = 0;
};

}  // namespace kelvora::testing

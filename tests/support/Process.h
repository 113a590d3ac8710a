#pragma once
// Child processes of a test: started with an environment of their own, their standard output
// in a pipe, stopped (SIGTERM, then SIGKILL) when the object goes and killed when the test
// process dies.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kelvora::testing {

// Starts argv (searched on PATH) with this process's environment plus env ("NAME=value",
// replacing entries of the same name; a bare "NAME" removes NAME). keepFd stays open in the child; its stdout and stderr
// go to outputFd (inherited when -1). The pid, or -1.
pid_t SpawnProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                   int keepFd = -1, int outputFd = -1);

// Ends a process: SIGTERM, then SIGKILL after the timeout; reaps it.
void StopProcess(pid_t pid, std::chrono::milliseconds timeout = std::chrono::seconds(5));

// A program run as a child with its standard output readable here; its standard error goes
// nowhere (or to the test's own with KELVORA_TEST_VERBOSE set).
class Child {
 public:
  // env: extra NAME=VALUE entries.
  explicit Child(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  bool Started() const { return pid_ > 0; }
  // The next line of its standard output, or nothing by the deadline.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
  // All of its standard output until it exits; its exit status (-1 on timeout or signal).
  int Finish(std::string* output, std::chrono::milliseconds timeout);
  void Stop();

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string pending_;
};

// Reads "...: serving on http://127.0.0.1:PORT/" from a child; the port or 0.
int ReadServedPort(Child& child);

}  // namespace kelvora::testing

#pragma once
// The CPU time a process has used so far, for the benchmarks that measure a running program or
// a server beside it.
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace kelvora {

// CPU time of a process so far, in seconds; negative when it is gone. The scheduler's own count
// in nanoseconds (/proc/<pid>/task/<tid>/schedstat, summed over the live threads), since the
// clock ticks of /proc/<pid>/stat (10 ms) are too coarse for a share near half a percent.
inline double CpuSeconds(pid_t pid) {
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  std::filesystem::directory_iterator it(tasks, error);
  if (error) return -1;
  double total = 0;
  bool any = false;
  for (const std::filesystem::directory_entry& task : it) {
    std::ifstream in(task.path() / "schedstat");
    unsigned long long ns = 0;
    if (in >> ns) {
      total += static_cast<double>(ns) / 1e9;
      any = true;
    }
  }
  return any ? total : -1;
}

}  // namespace kelvora

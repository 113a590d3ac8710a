// The standard services' parts that ask the system: local time and the executable's folder.
#include <unistd.h>

#include <ctime>
#include <string>

#include "platform/StdServices.h"

namespace kelvora {

std::tm SteadyClock::LocalTime() {
  std::time_t now = std::time(nullptr);
  std::tm out{};
  localtime_r(&now, &out);
  return out;
}

std::string ProcSystem::ExecutableDir() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  std::string path(buf, static_cast<std::size_t>(n));
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace kelvora

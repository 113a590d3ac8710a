#include "platform/DebugLog.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/UserFiles.h"

namespace kelvora {

namespace {
// Whether this run has written its first message (and so deleted the old log).
bool& LogStarted() {
  static bool started = false;
  return started;
}
}  // namespace

void ResetDebugLog() {
  LogStarted() = false;
}

void WriteDebugLog(const char* format, ...) {
  const std::string path = UserFileToWrite("DebugLog.txt");
  if (!LogStarted()) {
    LogStarted() = true;
    DeleteUserFile(path);
  }
  std::FILE* f = OpenUserFile(path, "a");
  if (!f) return;
  std::vector<char> buffer(65536);
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  va_end(args);
  std::fputs(buffer.data(), f);
  std::fputc('\n', f);
  std::fclose(f);
}

}  // namespace kelvora

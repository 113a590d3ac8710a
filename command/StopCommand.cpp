#include "command/StopCommand.h"

namespace kelvora {

std::string StopSentText(const StopSent& sent) {
  if (sent.taken > 0) return {};
  if (!sent.error.empty()) return "kelvora: cannot reach a running Kelvora: " + sent.error;
  if (sent.listening == 0) return "kelvora: no Kelvora is running, nothing to stop";
  return "kelvora: the running Kelvora did not answer the stop";
}

}  // namespace kelvora

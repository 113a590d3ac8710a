#include <pthread.h>

#include <csignal>

#include "table/app/StopSignal.h"

namespace marivo::app {

namespace {

sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

void CatchStopRequests() {
  // Blocked in every thread and taken synchronously by sigwait.
  const sigset_t set = StopSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void WaitForStopRequest() {
  const sigset_t set = StopSignals();
  int signal = 0;
  sigwait(&set, &signal);
}

void StopRequestHandled() {}

}  // namespace marivo::app

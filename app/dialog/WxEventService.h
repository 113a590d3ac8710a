#pragma once
// The platform's timers and message pump on the wxWidgets event loop of the user-interface
// thread: one wxTimer per timer id, handlers run on that thread, and PumpMessages dispatches
// whatever is pending so that timer and button handlers run nested inside a wait.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "platform/Platform.h"

namespace kelvora {

class WxEventService : public EventService {
 public:
  WxEventService();
  ~WxEventService() override;
  WxEventService(const WxEventService&) = delete;
  WxEventService& operator=(const WxEventService&) = delete;

  // Dispatches pending window, timer and posted events (all categories) and returns at once.
  // Creates a temporary event loop when none runs yet.
  void PumpMessages() override;
  // Arms timer id to call handler every periodMs (0 counts as 1) until it is killed; arming an
  // id again replaces its period and handler. A handler may kill or re-arm its own timer.
  void SetTimer(int id, std::uint32_t periodMs, std::function<void()> handler) override;
  // Stops timer id; an unknown id is ignored.
  void KillTimer(int id) override;

  // Whether timer id is armed (for tests and diagnostics).
  bool IsArmed(int id) const;

 private:
  class Timer;
  // Timers stay allocated until the service goes, so a handler that kills its own timer does
  // not destroy the object that is calling it.
  std::map<int, std::unique_ptr<Timer>> timers_;
};

}  // namespace kelvora

#include "app/dialog/StopCommandPoll.h"

#include "platform/Platform.h"

namespace kelvora {

StopCommandPoll::StopCommandPoll(std::unique_ptr<StopListener> listener,
                                 std::function<void()> onStop)
    : listener_(std::move(listener)), onStop_(std::move(onStop)) {
  EventService* events = ThePlatform().events;
  if (!events || !listener_) return;
  events->SetTimer(kTimerStopCommand, kStopCommandPollMs, [this] {
    // Several stops at once are one stop.
    if (listener_->TakeStops() > 0 && onStop_) onStop_();
  });
}

StopCommandPoll::~StopCommandPoll() {
  if (EventService* events = ThePlatform().events) events->KillTimer(kTimerStopCommand);
}

}  // namespace kelvora

/*
 * Keeps one wxTimer per id, created at the first SetTimer and reused by later ones. When a period
 * ends, the event loop calls Notify, which runs the stored handler. PumpMessages yields to that
 * loop, so handlers can run inside it.
 */
#include "app/dialog/WxEventService.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <algorithm>
#include <utility>

namespace kelvora {

class WxEventService::Timer : public wxTimer {
 public:
  void Arm(std::uint32_t periodMs, std::function<void()> handler) {
    handler_ = std::move(handler);
    // wxTimer takes a signed int, so 0 becomes 1 and 4000000000 becomes 2147483647.
    const auto ms = static_cast<int>(std::clamp<std::uint32_t>(periodMs, 1u, 0x7fffffffu));
    Start(ms, wxTIMER_CONTINUOUS);
  }
  void Notify() override {
    // A copy: the handler may re-arm this timer with another handler while it runs.
    auto handler = handler_;
    if (handler) handler();
  }

 private:
  std::function<void()> handler_;
};

WxEventService::WxEventService() = default;

WxEventService::~WxEventService() {
  for (auto& [id, timer] : timers_) timer->Stop();
}

void WxEventService::PumpMessages() {
  // Without an application object there is nothing to dispatch for.
  if (!wxTheApp) return;
  wxEventLoopGuarantor ensureLoop;
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_ALL);
}

void WxEventService::SetTimer(int id, std::uint32_t periodMs, std::function<void()> handler) {
  auto& timer = timers_[id];
  if (!timer) timer = std::make_unique<Timer>();
  timer->Arm(periodMs, std::move(handler));
}

void WxEventService::KillTimer(int id) {
  auto it = timers_.find(id);
  if (it != timers_.end()) it->second->Stop();
}

bool WxEventService::IsArmed(int id) const {
  auto it = timers_.find(id);
  // A killed id keeps its entry, so being in the map does not mean armed.
  return it != timers_.end() && it->second->IsRunning();
}

}  // namespace kelvora

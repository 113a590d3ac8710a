#include "ticker/strip/StatusBarTicker.h"

#include <wx/app.h>

#include <mutex>

#include "ticker/TickerFetch.h"

namespace kelvora {

// What the worker thread and the user-interface thread share. The worker holds it through a
// shared_ptr, so it outlives the ticker when the program ends first.
struct StatusBarTicker::Shared {
  std::mutex mutex;
  bool alive = true;                 // false once the ticker is gone
  StatusBarTicker* owner = nullptr;  // valid while alive (read on the user-interface thread)
  std::string status;
  bool settled = false;
  std::shared_ptr<std::atomic<bool>> stop;
};

StatusBarTicker::StatusBarTicker() : shared_(std::make_shared<Shared>()) {
  shared_->owner = this;
}

StatusBarTicker::~StatusBarTicker() {
  std::lock_guard lock(shared_->mutex);
  shared_->alive = false;
  shared_->owner = nullptr;
  if (shared_->stop) shared_->stop->store(true, std::memory_order_release);
}

void StatusBarTicker::Init(wxWindow* parent, int placeholderId, const std::string& url,
                           const std::vector<std::string>& tags, const wxColour& textColour,
                           const wxColour& backgroundColour) {
  parent_ = parent;
  placeholderId_ = placeholderId;
  url_ = url;
  tags_ = tags;
  textColour_ = textColour;
  backgroundColour_ = backgroundColour;
  std::lock_guard lock(shared_->mutex);
  shared_->status.clear();
}

void StatusBarTicker::Start() {
  if (started_) return;
  started_ = true;
  std::shared_ptr<Shared> shared = shared_;
  auto stop = StartTickerFetch(url_, options_, [shared](TickerFetchResult result) {
    std::lock_guard lock(shared->mutex);
    if (!shared->alive) return;
    if (!result.status.empty()) {
      shared->status = std::move(result.status);
      shared->settled = true;
      return;
    }
    wxAppConsole* app = wxTheApp;
    if (!app) return;
    // The strip belongs to the user-interface thread: it is made there.
    auto entries = std::make_shared<std::vector<TickerEntry>>(std::move(result.entries));
    app->CallAfter([shared, entries] {
      StatusBarTicker* owner = nullptr;
      {
        std::lock_guard lock(shared->mutex);
        if (shared->alive) owner = shared->owner;
      }
      if (owner) owner->MakeStrip(std::move(*entries));
    });
  });
  std::lock_guard lock(shared_->mutex);
  shared_->stop = std::move(stop);
}

void StatusBarTicker::SetStatus(std::string_view text) {
  std::lock_guard lock(shared_->mutex);
  shared_->status = std::string(text);
  shared_->settled = true;
}

std::string StatusBarTicker::StatusText() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->status;
}

bool StatusBarTicker::Settled() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->settled;
}

void StatusBarTicker::MakeStrip(std::vector<TickerEntry> entries) {
  wxWindow* parent = parent_.get();
  wxWindow* placeholder = parent ? parent->FindWindow(placeholderId_) : nullptr;
  if (!placeholder) return SetStatus(kTickerNoPlaceholder);
  // The placeholder's place in the parent's client area.
  const wxRect rect = placeholder->GetRect();
  if (rect.IsEmpty()) return SetStatus(kTickerNoSize);
  auto* strip = new TickerStrip();
  TickerStripConfig config{.entries = std::move(entries),
                           .tags = tags_,
                           .text = textColour_,
                           .background = backgroundColour_,
                           .now = now_};
  if (!strip->Create(parent, rect, std::move(config))) {
    delete strip;
    return SetStatus(kTickerNoWindow);
  }
  {
    std::lock_guard lock(shared_->mutex);
    shared_->settled = true;
  }
  if (!strip->StartTimers()) {
    strip->Destroy();  // ends without a status text
    return;
  }
  strip_ = strip;
}

bool StartNewsTicker(StatusBarTicker& ticker, wxWindow* mainWindow, const std::string& makerSite,
                     const std::function<bool()>& ctrlHeld) {
  if (makerSite.empty()) return false;  // no site, no news: the placeholder stays as it is
  const auto held = [&] { return ctrlHeld && ctrlHeld(); };
  if (held()) return false;
  ticker.Init(mainWindow, kTickerPlaceholderId, TickerUrl(makerSite), kTickerTags,
              wxColour(255, 255, 255), wxColour(255, 0, 0));
  if (held()) return false;
  ticker.Start();
  return true;
}

}  // namespace kelvora

#pragma once
// The news ticker of the main window. Init stores where and what to show; Start hands the
// download to a worker thread that nobody waits for, and when the file has entries the strip
// (TickerStrip) is made over the placeholder control on the user-interface thread. A ticker
// that ends early keeps the reason as its status text.
#include <wx/colour.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <atomic>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ticker/TickerDownload.h"
#include "ticker/TickerText.h"
#include "ticker/strip/TickerStrip.h"

namespace kelvora {

class StatusBarTicker {
 public:
  StatusBarTicker();
  // Leaves a running download behind: the worker then finds the ticker gone and does nothing
  // more. Never waits.
  virtual ~StatusBarTicker();
  StatusBarTicker(const StatusBarTicker&) = delete;
  StatusBarTicker& operator=(const StatusBarTicker&) = delete;

  // Stores the configuration and empties the status text.
  void Init(wxWindow* parent, int placeholderId, const std::string& url,
            const std::vector<std::string>& tags, const wxColour& textColour,
            const wxColour& backgroundColour);
  // Starts the worker thread (once; later calls do nothing) and returns at once.
  void Start();

  // Empty, or the text of the failure that ended the ticker. Safe from any thread.
  std::string StatusText() const;
  // True once the ticker has ended with a status text or made its strip.
  bool Settled() const;
  // True once Start has handed the download to a worker.
  bool Started() const { return started_; }
  // The strip while it exists (user-interface thread).
  TickerStrip* Strip() const { return strip_.get(); }

  // For tests: the transfer's limits and the wall clock the strip composes with.
  void SetDownloadOptions(const TickerDownloadOptions& options) { options_ = options; }
  void SetClock(std::function<std::time_t()> now) { now_ = std::move(now); }

 private:
  struct Shared;
  void MakeStrip(std::vector<TickerEntry> entries);
  void SetStatus(std::string_view text);

  wxWeakRef<wxWindow> parent_;
  int placeholderId_ = 0;
  std::string url_;
  std::vector<std::string> tags_;
  wxColour textColour_;
  wxColour backgroundColour_;
  TickerDownloadOptions options_;
  std::function<std::time_t()> now_;
  std::shared_ptr<Shared> shared_;
  wxWeakRef<TickerStrip> strip_;
  bool started_ = false;
};

// The tags this program accepts, in order.
inline const std::vector<std::string> kTickerTags = {"ALL", "MARIVO", "CARD", "ZENTRO"};

// The main window's ticker at start-up. Without a maker's site (empty) there is no ticker:
// nothing is configured or started, no request made, no strip made, and ctrlHeld is not asked.
// Else, unless ctrlHeld() answers true when asked, Init with placeholder kTickerPlaceholderId,
// TickerUrl(makerSite), kTickerTags, white text on red; then, unless ctrlHeld() answers true
// when asked again, Start. True when it was started.
inline constexpr int kTickerPlaceholderId = 1010;
bool StartNewsTicker(StatusBarTicker& ticker, wxWindow* mainWindow, const std::string& makerSite,
                     const std::function<bool()>& ctrlHeld);

}  // namespace kelvora

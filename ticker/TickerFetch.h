#pragma once
// The ticker's worker: the file downloaded and read into entries on a thread of its own that
// nobody waits for. It owns everything it uses, so the program may end while it still runs.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ticker/TickerDownload.h"
#include "ticker/TickerText.h"

namespace kelvora {

// The texts a ticker that ended early keeps as its status (for diagnosis; nothing shows them).
inline constexpr std::string_view kTickerDownloadFailed = "Failed to download ticker file";
inline constexpr std::string_view kTickerFileEmpty = "Ticker file is empty";
inline constexpr std::string_view kTickerNoPlaceholder = "Wrong resource ID or window handle";
inline constexpr std::string_view kTickerNoSize = "Failed to get size of the status bar";
inline constexpr std::string_view kTickerNoWindow = "Failed to create ticker window";

struct TickerFetchResult {
  std::vector<TickerEntry> entries;  // at least one when status is empty
  std::string status;                // empty, or why the ticker ends here
  TickerDownload download;           // the transfer's outcome (its body moved into entries)
};

// Downloads url and reads it. The body stays in memory; nothing is written to disk.
TickerFetchResult FetchTickerEntries(const std::string& url,
                                     const TickerDownloadOptions& options = {},
                                     const std::atomic<bool>* stop = nullptr);

// Runs FetchTickerEntries on a detached thread and hands the result to done on that thread.
// Raising the returned flag makes a running transfer give up soon (done still runs, with
// kTickerDownloadFailed).
std::shared_ptr<std::atomic<bool>> StartTickerFetch(std::string url, TickerDownloadOptions options,
                                                    std::function<void(TickerFetchResult)> done);

}  // namespace kelvora

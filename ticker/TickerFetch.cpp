/*
 * Downloads the ticker file and parses it in one pass, leaving the status empty on success. The
 * asynchronous form runs that same pass on a detached thread and reports through done.
 */
#include "ticker/TickerFetch.h"

#include <system_error>
#include <thread>
#include <utility>

namespace kelvora {

TickerFetchResult FetchTickerEntries(const std::string& url, const TickerDownloadOptions& options,
                                     const std::atomic<bool>* stop) {
  TickerFetchResult result;
  result.download = DownloadTickerFile(url, options, stop);
  if (!result.download.Ok()) {
    result.status = kTickerDownloadFailed;
    return result;
  }
  result.entries = ParseTickerText(result.download.body);
  // The entries hold copies of their texts, so the body can go.
  result.download.body.clear();
  if (result.entries.empty()) result.status = kTickerFileEmpty;
  return result;
}

std::shared_ptr<std::atomic<bool>> StartTickerFetch(std::string url, TickerDownloadOptions options,
                                                    std::function<void(TickerFetchResult)> done) {
  PrepareTickerDownloads();
  auto stop = std::make_shared<std::atomic<bool>>(false);
  try {
    // The thread keeps its own reference to the flag, so stop.get() stays valid even if the caller
    // drops the returned one.
    std::thread([url, options, done, stop] {
      TickerFetchResult result = FetchTickerEntries(url, options, stop.get());
      if (done) done(std::move(result));
    }).detach();
  } catch (const std::system_error& e) {
    // No thread to be had: the ticker ends as if the download had failed.
    TickerFetchResult result;
    // Here done runs on the calling thread before this function returns, so the caller must not
    // hold a lock that done takes.
    result.status = kTickerDownloadFailed;
    result.download.error = TickerDownloadError::Transfer;
    result.download.detail = e.what();
    if (done) done(std::move(result));
  }
  return stop;
}

}  // namespace kelvora

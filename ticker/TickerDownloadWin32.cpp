// The ticker file's download on Windows. Not there yet: every download fails as a transfer
// that found no connection, so the ticker shows its placeholder, as it does offline. WinHTTP
// behind the same contract (TickerDownload.h) replaces this.
#include "ticker/TickerDownload.h"

namespace kelvora {

void PrepareTickerDownloads() {}

TickerDownload DownloadTickerFile(const std::string&, const TickerDownloadOptions&,
                                  const std::atomic<bool>*) {
  TickerDownload result;
  result.error = TickerDownloadError::Transfer;
  result.detail = "no download on Windows in this build";
  return result;
}

}  // namespace kelvora

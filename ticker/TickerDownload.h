#pragma once
// The ticker file fetched over HTTP or HTTPS into memory: never from a cache, certificates
// verified, within a time limit and a size cap, following at most a few redirects and only to
// http or https addresses, never from https down to http.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace kelvora {

// The path of the ticker file on the maker's site.
inline constexpr std::string_view kTickerPath = "/tickertext/ticker.txt";

// The maker's site (scheme, host, optional port) joined with kTickerPath.
std::string TickerUrl(std::string_view makerSite);

struct TickerDownloadOptions {
  std::chrono::milliseconds timeout{10'000};  // the whole transfer, connecting included
  std::size_t maxBytes = 1 << 20;             // a longer body is refused
  long maxRedirects = 3;
  // PEM certificates: when not empty, the only authorities a server's certificate may come from
  // (tests trust their own loopback server with it); else the system's.
  std::string trustedAuthorities{};
};

enum class TickerDownloadError {
  None,
  Http,      // the server answered with a status other than 2xx
  TooLarge,  // the body is over the cap
  Refused,   // a scheme other than http/https, a redirect from https to http, too many redirects
  TimedOut,  // no complete answer within the time limit
  Stopped,   // the stop flag was raised
  Transfer,  // anything else: no connection, bad certificate, broken transfer
};

struct TickerDownload {
  TickerDownloadError error = TickerDownloadError::None;
  long status = 0;     // the last HTTP status, 0 when none came
  std::string body;    // the whole body when error is None
  std::string detail;  // the transfer library's words on a failure, for diagnosis
  bool Ok() const { return error == TickerDownloadError::None; }
};

// Sets up the transfer library once per process. Download calls it too; call it on the main
// thread before the first worker thread starts, since the library's set-up is not safe to race.
// Nothing is torn down at exit, so a worker still downloading then never finds it gone.
void PrepareTickerDownloads();

// Fetches url. Blocks up to options.timeout; returns early with Stopped soon after *stop turns
// true (checked at least once a second while the transfer runs).
TickerDownload DownloadTickerFile(const std::string& url, const TickerDownloadOptions& options = {},
                                  const std::atomic<bool>* stop = nullptr);

}  // namespace kelvora

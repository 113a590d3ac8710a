// The ticker file's download through libcurl (OpenSSL for TLS).
#include "ticker/TickerDownload.h"

#include <curl/curl.h>
#include <openssl/crypto.h>

#include <chrono>
#include <memory>
#include <mutex>

#include "ticker/TickerRedirect.h"

namespace kelvora {

namespace {

struct EasyDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyPtr = std::unique_ptr<CURL, EasyDeleter>;
using ListPtr = std::unique_ptr<curl_slist, ListDeleter>;

struct Transfer {
  std::string body;
  std::size_t maxBytes = 0;
  bool tooLarge = false;
  const std::atomic<bool>* stop = nullptr;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (n > t.maxBytes - t.body.size()) {
    t.tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  t.body.append(data, n);
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto& t = *static_cast<const Transfer*>(user);
  return t.stop && t.stop->load(std::memory_order_acquire) ? 1 : 0;
}

bool IsRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

ListPtr Append(ListPtr list, const char* line) {
  curl_slist* grown = curl_slist_append(list.get(), line);
  if (!grown) return list;
  (void)list.release();
  return ListPtr(grown);
}

}  // namespace

void PrepareTickerDownloads() {
  static std::once_flag once;
  std::call_once(once, [] {
    // A download may still run on its detached thread while the process exits. The TLS
    // library would free its state in an exit handler under that thread's feet, so it is asked
    // first, before anything else sets it up, to keep its state to the end.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    curl_global_init(CURL_GLOBAL_DEFAULT);
  });
}

TickerDownload DownloadTickerFile(const std::string& url, const TickerDownloadOptions& options,
                                  const std::atomic<bool>* stop) {
  PrepareTickerDownloads();
  TickerDownload result;
  EasyPtr curl(curl_easy_init());
  if (!curl) {
    result.error = TickerDownloadError::Transfer;
    result.detail = "cannot start a transfer";
    return result;
  }
  Transfer transfer{.body = {}, .maxBytes = options.maxBytes, .tooLarge = false, .stop = stop};
  ListPtr headers = Append(Append(nullptr, "Cache-Control: no-cache"), "Pragma: no-cache");
  char message[CURL_ERROR_SIZE] = {};
  const long timeoutMs = static_cast<long>(options.timeout.count());
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, message);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are followed here, hop by hop, so that each one's scheme is seen: curl's own
  // following knows only the first address's.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.trustedAuthorities.empty()) {
    curl_blob authorities{.data = const_cast<char*>(options.trustedAuthorities.data()),
                          .len = options.trustedAuthorities.size(),
                          .flags = CURL_BLOB_COPY};
    curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &authorities);
    curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
  }
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_USERAGENT, "Kelvora");
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);

  // One time-out over every hop; a redirect may keep or raise the scheme, never lower it: once
  // on https, every later address is https too.
  const auto deadline = std::chrono::steady_clock::now() + options.timeout;
  std::string address = url;
  bool onHttps = false;
  CURLcode code = CURLE_OK;
  for (int hop = 0;; ++hop) {
    const std::string scheme = UrlScheme(address);
    if (scheme != "http" && scheme != "https") {
      result.error = TickerDownloadError::Refused;
      result.detail = "not an http or https address: " + address;
      return result;
    }
    if (onHttps && scheme != "https") {
      result.error = TickerDownloadError::Refused;
      result.detail = "a redirect from https to " + scheme + " refused";
      return result;
    }
    onHttps = scheme == "https";
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      code = CURLE_OPERATION_TIMEDOUT;
      break;
    }
    transfer.body.clear();
    curl_easy_setopt(c, CURLOPT_URL, address.c_str());
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    code = curl_easy_perform(c);
    result.status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
    if (code != CURLE_OK || !IsRedirect(result.status)) break;
    const char* next = nullptr;
    curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &next);
    if (!next) break;  // a redirect status without a place to go: its status is the answer
    if (hop >= options.maxRedirects) {
      result.error = TickerDownloadError::Refused;
      result.detail = "more than " + std::to_string(options.maxRedirects) + " redirects";
      return result;
    }
    address = next;
  }
  if (code != CURLE_OK) {
    result.detail = message[0] ? message : curl_easy_strerror(code);
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
      result.error = TickerDownloadError::TooLarge;
    else if (code == CURLE_OPERATION_TIMEDOUT)
      result.error = TickerDownloadError::TimedOut;
    else if (code == CURLE_ABORTED_BY_CALLBACK)
      result.error = TickerDownloadError::Stopped;
    else if (code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_TOO_MANY_REDIRECTS)
      result.error = TickerDownloadError::Refused;
    else
      result.error = TickerDownloadError::Transfer;
    return result;
  }
  if (result.status < 200 || result.status > 299) {
    result.error = TickerDownloadError::Http;
    result.detail = "HTTP status " + std::to_string(result.status);
    return result;
  }
  result.body = std::move(transfer.body);
  return result;
}

}  // namespace kelvora

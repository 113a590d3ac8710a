// The ticker file's download on Windows through WinHTTP, behind the same contract as the libcurl
// one (TickerDownload.h). The system's TLS verifies the certificates; WinHTTP's own redirects are
// off and this file follows them, so that each hop's scheme is checked before it is asked for.
// WinHTTP runs asynchronously: the download waits for each step in short slices, checking the
// stop flag and the deadline, and on either closes the request, which WinHTTP may still finish
// into the shared state it holds.
//
// The user's proxy settings are honoured: where Windows offers it (8.1 and later) the session is
// the system's automatic proxy one, which follows them itself; before, the download reads them
// (WinHttpGetIEProxyConfigForCurrentUser), asks the automatic lookup for each hop's address when
// they want it, and opens that hop's session through the chosen proxy (TickerProxy.h decides). A
// lookup or a setting that fails leaves the request direct, without a word: the ticker is news, not
// a reason to bother the player.
#include <windows.h>
// After windows.h, which WinHTTP's header needs first.
#include <winhttp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/WideText.h"
#include "ticker/TickerDownload.h"
#include "ticker/TickerProxy.h"
#include "ticker/TickerRedirect.h"

namespace kelvora {

namespace {

using Clock = std::chrono::steady_clock;

// How often a step that has not completed looks at the stop flag.
constexpr auto kStopCheck = std::chrono::milliseconds(100);
constexpr DWORD kReadChunk = 64 * 1024;

struct InternetCloser {
  void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
using Internet = std::unique_ptr<void, InternetCloser>;

// A string WinHTTP allocated for its caller, freed with GlobalFree.
struct GlobalStringFree {
  void operator()(wchar_t* text) const { GlobalFree(text); }
};
using GlobalString = std::unique_ptr<wchar_t, GlobalStringFree>;

std::string TakeGlobalString(wchar_t* text) {
  const GlobalString owned(text);
  return owned ? NarrowToUtf8(owned.get()) : std::string();
}

// Wine's WinHTTP takes the automatic proxy access type but then connects directly, whatever the
// user's settings say; under Wine the download reads them itself, as on Windows before 8.1.
bool UnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// How the download's sessions find their proxy: the system's automatic proxy session, or the
// user's settings read once a download (before Windows 8.1, ERROR_INVALID_PARAMETER for the
// automatic access type, and under Wine).
struct ProxySource {
  bool systemProxy = false;
  UserProxySettings user;
};

ProxySource ReadProxySource() {
  ProxySource source;
  if (!UnderWine()) {
    const Internet probe(WinHttpOpen(L"Kelvora", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                                     WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS,
                                     WINHTTP_FLAG_ASYNC));
    source.systemProxy = probe != nullptr;
    if (source.systemProxy) return source;
  }
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
  if (WinHttpGetIEProxyConfigForCurrentUser(&config)) {
    source.user.autoDetect = config.fAutoDetect != FALSE;
    source.user.autoConfigUrl = TakeGlobalString(config.lpszAutoConfigUrl);
    source.user.proxy = TakeGlobalString(config.lpszProxy);
    source.user.bypass = TakeGlobalString(config.lpszProxyBypass);
  }
  return source;
}

// What the automatic lookup says for one address, within the time left; nothing when it finds
// no configuration or fails. The lookup blocks (a WPAD search or a script's download), so it
// runs in a synchronous session of its own.
std::optional<AutomaticProxy> LookUpProxy(const UserProxySettings& user, const std::wstring& url,
                                          int timeoutMs) {
  const Internet lookup(WinHttpOpen(L"Kelvora", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                    WINHTTP_NO_PROXY_BYPASS, 0));
  if (!lookup || !WinHttpSetTimeouts(lookup.get(), timeoutMs, timeoutMs, timeoutMs, timeoutMs))
    return std::nullopt;
  const std::wstring script = WidenPath(user.autoConfigUrl);
  WINHTTP_AUTOPROXY_OPTIONS options{};
  if (!script.empty()) {
    options.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
    options.lpszAutoConfigUrl = script.c_str();
  }
  if (user.autoDetect) {
    options.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
    options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
  }
  options.fAutoLogonIfChallenged = TRUE;
  WINHTTP_PROXY_INFO info{};
  if (!WinHttpGetProxyForUrl(lookup.get(), url.c_str(), &options, &info)) return std::nullopt;
  AutomaticProxy found;
  found.proxy = TakeGlobalString(info.lpszProxy);
  found.bypass = TakeGlobalString(info.lpszProxyBypass);
  if (info.dwAccessType != WINHTTP_ACCESS_TYPE_NAMED_PROXY) found.proxy.clear();
  return found;
}

// The asynchronous session for one hop to url, through the proxy the source chooses for it
// (the proxy is the session's: Wine's WinHTTP honours no proxy set on a request); a direct one
// when the choice fails.
Internet OpenSession(const ProxySource& source, const std::string& url, int timeoutMs) {
  if (source.systemProxy)
    return Internet(WinHttpOpen(L"Kelvora", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                                WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS,
                                WINHTTP_FLAG_ASYNC));
  std::optional<AutomaticProxy> automatic;
  if (WantsAutomaticProxy(source.user))
    automatic = LookUpProxy(source.user, WidenPath(url), timeoutMs);
  const ProxyChoice choice = ChooseTickerProxy(source.user, automatic);
  if (!choice.Direct()) {
    const std::wstring proxy = WidenPath(choice.proxy);
    const std::wstring bypass = WidenPath(choice.bypass);
    Internet named(WinHttpOpen(L"Kelvora", WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy.c_str(),
                               bypass.empty() ? WINHTTP_NO_PROXY_BYPASS : bypass.c_str(),
                               WINHTTP_FLAG_ASYNC));
    if (named) return named;
  }
  return Internet(WinHttpOpen(L"Kelvora", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                              WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
}

// One request's asynchronous completions. The request's context holds a reference of its own
// (a heap Ticket), dropped at the handle's last callback, so a request given up on may still
// complete into it, its read buffer included.
struct Pending {
  std::mutex mutex;
  std::condition_variable changed;
  bool completed = false;
  DWORD bytes = 0;          // of a read
  DWORD error = 0;          // of a failed step
  DWORD secureFailure = 0;  // WINHTTP_CALLBACK_STATUS_FLAG_* of a refused certificate
  std::vector<char> buffer = std::vector<char>(kReadChunk);
};
using Ticket = std::shared_ptr<Pending>;

void CALLBACK OnStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length) {
  auto* ticket = reinterpret_cast<Ticket*>(context);
  if (!ticket) return;
  if (status == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) {
    delete ticket;
    return;
  }
  Pending& pending = **ticket;
  std::lock_guard lock(pending.mutex);
  switch (status) {
    case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
      if (info && length >= sizeof(DWORD)) pending.secureFailure |= *static_cast<DWORD*>(info);
      return;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
      pending.error = static_cast<WINHTTP_ASYNC_RESULT*>(info)->dwError;
      break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
      pending.bytes = length;
      break;
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
      break;
    default:
      return;
  }
  pending.completed = true;
  pending.changed.notify_all();
}

std::string Describe(const char* step, DWORD error, DWORD secureFailure = 0) {
  char text[160];
  if (secureFailure)
    std::snprintf(text, sizeof text,
                  "WinHTTP error %lu while %s (certificate refused, flags 0x%lx)", error, step,
                  secureFailure);
  else
    std::snprintf(text, sizeof text, "WinHTTP error %lu while %s", error, step);
  return text;
}

// One GET of one address: its status, its Location when it redirects, its body when 2xx.
class Exchange {
 public:
  Exchange(TickerDownload& result, const TickerDownloadOptions& options, Clock::time_point deadline,
           const std::atomic<bool>* stop)
      : result_(result), options_(options), deadline_(deadline), stop_(stop) {}

  // False with result_ set on a failure.
  bool Run(HINTERNET session, const std::string& url, std::string& location);

 private:
  bool Fail(TickerDownloadError error, std::string detail) {
    result_.error = error;
    result_.detail = std::move(detail);
    return false;
  }
  bool FailStep(const char* step, DWORD error);
  // Starts an asynchronous step (start returns the call's BOOL) and waits for its completion.
  template <typename Start>
  bool Step(const char* step, Start start);
  bool Open(HINTERNET session, const std::string& url);
  std::wstring Header(DWORD query);
  bool ReadBody();

  TickerDownload& result_;
  const TickerDownloadOptions& options_;
  const Clock::time_point deadline_;
  const std::atomic<bool>* stop_;
  Ticket pending_ = std::make_shared<Pending>();
  Internet connection_;
  Internet request_;  // closed before connection_
};

bool Exchange::FailStep(const char* step, DWORD error) {
  DWORD secureFailure = 0;
  {
    std::lock_guard lock(pending_->mutex);
    secureFailure = pending_->secureFailure;
  }
  return Fail(error == ERROR_WINHTTP_TIMEOUT ? TickerDownloadError::TimedOut
                                             : TickerDownloadError::Transfer,
              Describe(step, error, secureFailure));
}

template <typename Start>
bool Exchange::Step(const char* step, Start start) {
  Pending& pending = *pending_;
  {
    std::lock_guard lock(pending.mutex);
    pending.completed = false;
    pending.error = 0;
    pending.bytes = 0;
  }
  if (!start()) return FailStep(step, GetLastError());
  std::unique_lock lock(pending.mutex);
  while (!pending.completed) {
    if (stop_ && stop_->load(std::memory_order_acquire)) {
      lock.unlock();
      request_.reset();  // WinHTTP cancels the step
      return Fail(TickerDownloadError::Stopped, "stopped");
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline_) {
      lock.unlock();
      request_.reset();
      return Fail(TickerDownloadError::TimedOut, std::string("no answer in time while ") + step);
    }
    pending.changed.wait_until(lock, std::min(deadline_, now + kStopCheck));
  }
  if (pending.error == 0) return true;
  const DWORD error = pending.error;
  lock.unlock();
  return FailStep(step, error);
}

bool Exchange::Open(HINTERNET session, const std::string& url) {
  const std::wstring wide = WidenPath(url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwSchemeLength = static_cast<DWORD>(-1);
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts))
    return FailStep("reading the address", GetLastError());
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring object(parts.lpszUrlPath, parts.dwUrlPathLength);
  object.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  object = object.substr(0, object.find(L'#'));
  if (object.empty()) object = L"/";
  connection_.reset(WinHttpConnect(session, host.c_str(), parts.nPort, 0));
  if (!connection_) return FailStep("connecting", GetLastError());
  const DWORD secure = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
  request_.reset(WinHttpOpenRequest(connection_.get(), L"GET", object.c_str(), nullptr,
                                    WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, secure));
  if (!request_) return FailStep("opening the request", GetLastError());
  HINTERNET request = request_.get();
  // Redirects are this file's to follow; no cookies, and a connection of its own.
  DWORD features = WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_KEEP_ALIVE;
  if (!WinHttpSetOption(request, WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof features)) {
    features = WINHTTP_DISABLE_REDIRECTS;
    if (!WinHttpSetOption(request, WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof features))
      return FailStep("turning off redirects", GetLastError());
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
  const int ms = static_cast<int>(std::clamp<long long>(left.count(), 1, INT_MAX));
  if (!WinHttpSetTimeouts(request, ms, ms, ms, ms))
    return FailStep("setting the time limits", GetLastError());
  if (!WinHttpAddRequestHeaders(request, L"Cache-Control: no-cache\r\nPragma: no-cache",
                                static_cast<DWORD>(-1L),
                                WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE))
    return FailStep("adding the headers", GetLastError());
  // The callback first: until the context is set it has nothing to act on.
  const DWORD notifications = WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS |
                              WINHTTP_CALLBACK_FLAG_SECURE_FAILURE | WINHTTP_CALLBACK_FLAG_HANDLES;
  if (WinHttpSetStatusCallback(request, &OnStatus, notifications, 0) ==
      WINHTTP_INVALID_STATUS_CALLBACK)
    return FailStep("setting the callback", GetLastError());
  // WinHTTP's reference to the shared state, dropped at the handle's last callback.
  auto* ticket = new Ticket(pending_);
  DWORD_PTR context = reinterpret_cast<DWORD_PTR>(ticket);
  if (!WinHttpSetOption(request, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) {
    delete ticket;
    return FailStep("setting the context", GetLastError());
  }
  return true;
}

std::wstring Exchange::Header(DWORD query) {
  DWORD size = 0;
  WinHttpQueryHeaders(request_.get(), query, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                      &size, WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return {};
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  if (!WinHttpQueryHeaders(request_.get(), query, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                           WINHTTP_NO_HEADER_INDEX))
    return {};
  value.resize(size / sizeof(wchar_t));
  return value;
}

bool Exchange::ReadBody() {
  const std::wstring length = Header(WINHTTP_QUERY_CONTENT_LENGTH);
  if (!length.empty() && std::wcstoull(length.c_str(), nullptr, 10) > options_.maxBytes)
    return Fail(TickerDownloadError::TooLarge, "the announced length is over the cap");
  std::string body;
  for (;;) {
    Pending& pending = *pending_;
    char* buffer = pending.buffer.data();
    HINTERNET request = request_.get();
    if (!Step("reading", [&] { return WinHttpReadData(request, buffer, kReadChunk, nullptr); }))
      return false;
    DWORD bytes = 0;
    {
      std::lock_guard lock(pending.mutex);
      bytes = pending.bytes;
    }
    if (bytes == 0) break;
    if (bytes > options_.maxBytes - body.size())
      return Fail(TickerDownloadError::TooLarge, "the body is over the cap");
    body.append(buffer, bytes);
  }
  result_.body = std::move(body);
  return true;
}

bool Exchange::Run(HINTERNET session, const std::string& url, std::string& location) {
  if (!Open(session, url)) return false;
  HINTERNET request = request_.get();
  if (!Step("sending",
            [&] {
              return WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                                        WINHTTP_NO_REQUEST_DATA, 0, 0, 0);
            }) ||
      !Step("waiting for the answer", [&] { return WinHttpReceiveResponse(request, nullptr); }))
    return false;
  DWORD status = 0;
  DWORD size = sizeof status;
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
    return FailStep("reading the status", GetLastError());
  result_.status = static_cast<long>(status);
  if (status >= 300 && status <= 399 && status != 304) {
    location = NarrowToUtf8(Header(WINHTTP_QUERY_LOCATION));
    if (!location.empty()) return true;
  }
  if (status < 200 || status > 299) return true;
  return ReadBody();
}

}  // namespace

// WinHTTP needs no set-up of its own.
void PrepareTickerDownloads() {}

TickerDownload DownloadTickerFile(const std::string& url, const TickerDownloadOptions& options,
                                  const std::atomic<bool>* stop) {
  TickerDownload result;
  const Clock::time_point deadline = Clock::now() + options.timeout;
  if (!options.trustedAuthorities.empty()) {
    // WinHTTP checks certificates only against the system's authorities; a download asked to
    // trust only others is not made rather than made with the wrong ones.
    result.error = TickerDownloadError::Transfer;
    result.detail = "authorities of its own are not supported on Windows";
    return result;
  }
  const ProxySource proxies = ReadProxySource();
  // An address without a scheme is taken as http, as libcurl guesses.
  std::string address =
      UrlScheme(url).empty() && url.find("://") == std::string::npos ? "http://" + url : url;
  bool httpsOnly = false;
  for (long redirects = 0;; ++redirects) {
    const std::string scheme = UrlScheme(address);
    if (scheme != "http" && scheme != "https") {
      result.error = TickerDownloadError::Refused;
      result.detail = "not an http or https address: " + address;
      return result;
    }
    // Once on https, every later hop stays on https.
    if (httpsOnly && scheme != "https") {
      result.error = TickerDownloadError::Refused;
      result.detail = "a redirect from https down to " + address;
      return result;
    }
    httpsOnly = scheme == "https";
    std::string location;
    result.body.clear();
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    const Internet session =
        OpenSession(proxies, address, static_cast<int>(std::clamp<long long>(left, 1, INT_MAX)));
    if (!session) {
      result.error = TickerDownloadError::Transfer;
      result.detail = Describe("starting", GetLastError());
      return result;
    }
    if (!Exchange(result, options, deadline, stop).Run(session.get(), address, location)) {
      result.body.clear();
      return result;
    }
    if (!location.empty()) {
      if (redirects >= options.maxRedirects) {
        result.error = TickerDownloadError::Refused;
        result.detail = "more than " + std::to_string(options.maxRedirects) + " redirects";
        return result;
      }
      address = ResolveRedirect(address, location);
      continue;
    }
    if (result.status < 200 || result.status > 299) {
      result.error = TickerDownloadError::Http;
      result.detail = "HTTP status " + std::to_string(result.status);
    }
    return result;
  }
}

}  // namespace kelvora

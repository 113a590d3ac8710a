#pragma once
// Which proxy the ticker's download goes through on a Windows without the system's automatic
// proxy session (before Windows 8.1): the user's own settings (the Internet Options' automatic
// detection, configuration script and manual proxy) decided as the browser decides them. Kept
// free of WinHTTP so that the choice is a value: TickerDownloadWin32.cpp asks the system and
// applies it.
#include <optional>
#include <string>

namespace kelvora {

// The user's proxy settings as WinHttpGetIEProxyConfigForCurrentUser gives them.
struct UserProxySettings {
  bool autoDetect = false;      // "Automatically detect settings" (WPAD)
  std::string autoConfigUrl{};  // "Use automatic configuration script", empty when off
  std::string proxy{};   // the manual proxy ("host:port", or "http=...;https=..."), empty when off
  std::string bypass{};  // its bypass list ("<local>;*.example.com"), may be empty
};

// Whether the automatic lookup (WinHttpGetProxyForUrl) is to be asked for an address.
bool WantsAutomaticProxy(const UserProxySettings& user);

// What the automatic lookup answered for one address: the proxy list, empty for a direct
// connection, and its bypass list.
struct AutomaticProxy {
  std::string proxy;
  std::string bypass;
};

// A named proxy with its bypass list, or none (a direct connection).
struct ProxyChoice {
  std::string proxy;  // empty: direct
  std::string bypass;
  bool Direct() const { return proxy.empty(); }
  bool operator==(const ProxyChoice&) const = default;
};

// The proxy for one address. With the automatic lookup wanted, its answer (which may well be a
// direct connection); when it found nothing or failed (`automatic` empty), the manual proxy as
// the browser then falls back to it; with no setting that works, a direct connection.
ProxyChoice ChooseTickerProxy(const UserProxySettings& user,
                              const std::optional<AutomaticProxy>& automatic);

}  // namespace kelvora

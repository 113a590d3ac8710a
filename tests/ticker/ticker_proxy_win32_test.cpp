// The Windows download through the user's proxy settings, under Wine: the settings the Internet
// Options keep (the connection settings in the user's registry) name a proxy that the test
// starts on loopback, which then sees the request and answers it; the bypass list and a
// configuration script that cannot be fetched leave the request direct.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/WebServer.h"
#include "ticker/TickerDownload.h"

namespace kelvora {
namespace {

using testing::Served;
using testing::WebServer;

const wchar_t kConnections[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";
const wchar_t kDefaultSettings[] = L"DefaultConnectionSettings";

// The Internet Options' connection settings: flags, manual proxy, bypass list, script.
enum : std::uint32_t { kDirect = 1, kManualProxy = 2, kScript = 4 };
std::vector<BYTE> ConnectionSettings(std::uint32_t flags, const std::string& proxy,
                                     const std::string& bypass, const std::string& script) {
  std::vector<BYTE> blob;
  auto word = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) blob.push_back(static_cast<BYTE>(v >> (8 * i)));
  };
  auto text = [&](const std::string& s) {
    word(static_cast<std::uint32_t>(s.size()));
    blob.insert(blob.end(), s.begin(), s.end());
  };
  word(0x46);  // the format's version
  word(1);     // a change counter
  word(flags);
  text(proxy);
  text(bypass);
  text(script);
  blob.resize(blob.size() + 32, 0);  // the rest: nothing detected before
  return blob;
}

// The user's connection settings replaced for one test, and the previous ones back after it.
class ScopedProxySettings {
 public:
  explicit ScopedProxySettings(const std::vector<BYTE>& blob) {
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kConnections, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key_, nullptr) != ERROR_SUCCESS)
      return;
    DWORD size = 0;
    if (RegQueryValueExW(key_, kDefaultSettings, nullptr, nullptr, nullptr, &size) ==
        ERROR_SUCCESS) {
      previous_.resize(size);
      had_ = RegQueryValueExW(key_, kDefaultSettings, nullptr, nullptr, previous_.data(), &size) ==
             ERROR_SUCCESS;
    }
    ok_ = RegSetValueExW(key_, kDefaultSettings, 0, REG_BINARY, blob.data(),
                         static_cast<DWORD>(blob.size())) == ERROR_SUCCESS;
  }
  ~ScopedProxySettings() {
    if (!key_) return;
    if (had_)
      RegSetValueExW(key_, kDefaultSettings, 0, REG_BINARY, previous_.data(),
                     static_cast<DWORD>(previous_.size()));
    else
      RegDeleteValueW(key_, kDefaultSettings);
    RegCloseKey(key_);
  }
  bool Ok() const { return ok_; }

 private:
  HKEY key_ = nullptr;
  std::vector<BYTE> previous_;
  bool had_ = false;
  bool ok_ = false;
};

TEST(TickerDownloadProxy, GoesThroughTheUsersProxyUnlessBypassedOrUnavailable) {
  WebServer site, proxy;
  ASSERT_TRUE(site.Ok() && proxy.Ok());
  const std::string path = "/tickertext/ticker.txt";
  const std::string url = site.Site() + path;
  site.Serve(path, Served{.body = "direct"});
  // A proxy is asked for the whole address (Wine's WinHTTP asks for the path alone).
  proxy.Serve(url, Served{.body = "through the proxy"});
  proxy.Serve(path, Served{.body = "through the proxy"});
  const std::string proxyHost = proxy.Site().substr(std::string("http://").size());
  const std::string nowhere = "http://127.0.0.1:9/proxy.pac";  // nothing listens there

  struct Case {
    const char* name;
    std::uint32_t flags;
    std::string proxy, bypass, script;
    const char* body;
  };
  const Case cases[] = {
      {"the manual proxy", kDirect | kManualProxy, proxyHost, "", "", "through the proxy"},
      {"the manual proxy, not for the bypass list's hosts", kDirect | kManualProxy, proxyHost,
       "127.0.0.1;<local>", "", "direct"},
      {"a script that cannot be fetched, no manual proxy", kDirect | kScript, "", "", nowhere,
       "direct"},
      {"no proxy", kDirect, "", "", "", "direct"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedProxySettings settings(ConnectionSettings(c.flags, c.proxy, c.bypass, c.script));
    ASSERT_TRUE(settings.Ok());
    const TickerDownload got = DownloadTickerFile(url, {.timeout = std::chrono::seconds(5)});
    ASSERT_TRUE(got.Ok()) << got.detail;
    EXPECT_EQ(got.body, c.body);
  }
  EXPECT_EQ(proxy.Requests(url) + proxy.Requests(path), 1);
}

}  // namespace
}  // namespace kelvora

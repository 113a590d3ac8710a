#include "tests/support/Firefox.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kelvora::testing {

namespace {

// Prefs as name and JavaScript value.
constexpr const char* kPrefs[][2] = {
    // No first-run, welcome, default-browser or what's-new pages, no session restore.
    {"browser.shell.checkDefaultBrowser", "false"},
    {"browser.startup.homepage_override.mstone", "\"ignore\""},
    {"startup.homepage_welcome_url", "\"\""},
    {"startup.homepage_welcome_url.additional", "\"\""},
    {"startup.homepage_override_url", "\"\""},
    {"browser.aboutwelcome.enabled", "false"},
    {"browser.startup.firstrunSkipsHomepage", "true"},
    {"browser.sessionstore.resume_from_crash", "false"},
    {"browser.tabs.warnOnClose", "false"},
    {"browser.uitour.enabled", "false"},
    {"browser.newtabpage.enabled", "false"},
    {"browser.newtabpage.activity-stream.feeds.topsites", "false"},
    {"browser.newtabpage.activity-stream.feeds.section.topstories", "false"},
    {"browser.toolbars.bookmarks.visibility", "\"never\""},
    {"toolkit.startup.max_resumed_crashes", "-1"},
    // No telemetry, health reports, studies or experiments.
    {"datareporting.policy.dataSubmissionEnabled", "false"},
    {"datareporting.policy.firstRunURL", "\"\""},
    {"datareporting.healthreport.uploadEnabled", "false"},
    {"toolkit.telemetry.enabled", "false"},
    {"toolkit.telemetry.unified", "false"},
    {"toolkit.telemetry.archive.enabled", "false"},
    {"toolkit.telemetry.server", "\"\""},
    {"toolkit.telemetry.reportingpolicy.firstRun", "false"},
    {"browser.ping-centre.telemetry", "false"},
    {"app.normandy.enabled", "false"},
    {"app.shield.optoutstudies.enabled", "false"},
    {"browser.discovery.enabled", "false"},
    // No updates of the program, its add-ons, search engines, remote settings or plug-ins.
    {"app.update.auto", "false"},
    {"app.update.enabled", "false"},
    {"app.update.checkInstallTime", "false"},
    {"extensions.update.enabled", "false"},
    {"extensions.getAddons.cache.enabled", "false"},
    {"extensions.systemAddon.update.enabled", "false"},
    {"extensions.pocket.enabled", "false"},
    {"browser.search.update", "false"},
    {"browser.region.update.enabled", "false"},
    {"browser.region.network.url", "\"\""},
    {"services.settings.server", "\"http://127.0.0.1:9/\""},
    {"media.gmp-manager.url", "\"\""},
    {"media.gmp-gmpopenh264.enabled", "false"},
    {"identity.fxaccounts.enabled", "false"},
    {"geo.enabled", "false"},
    // No safe-browsing lists, certificate checks, captive-portal or connectivity probes.
    {"browser.safebrowsing.malware.enabled", "false"},
    {"browser.safebrowsing.phishing.enabled", "false"},
    {"browser.safebrowsing.downloads.enabled", "false"},
    {"browser.safebrowsing.downloads.remote.enabled", "false"},
    {"browser.safebrowsing.update.enabled", "false"},
    {"security.OCSP.enabled", "0"},
    {"security.remote_settings.crlite_filters.enabled", "false"},
    {"network.captive-portal-service.enabled", "false"},
    {"network.connectivity-service.enabled", "false"},
    // No guessing ahead, no DNS over HTTPS; and whatever still calls out goes to a closed port
    // on loopback through the proxy settings (the loopback address itself is never proxied).
    {"network.dns.disablePrefetch", "true"},
    {"network.prefetch-next", "false"},
    {"network.http.speculative-parallel-limit", "0"},
    {"browser.urlbar.speculativeConnect.enabled", "false"},
    {"browser.places.speculativeConnect.enabled", "false"},
    {"network.trr.mode", "5"},
    {"network.proxy.type", "1"},
    {"network.proxy.http", "\"127.0.0.1\""},
    {"network.proxy.http_port", "9"},
    {"network.proxy.ssl", "\"127.0.0.1\""},
    {"network.proxy.ssl_port", "9"},
    {"network.proxy.share_proxy_settings", "true"},
    {"network.proxy.socks_remote_dns", "true"},
    {"network.proxy.no_proxies_on", "\"\""},
    // The page's pixels as the page draws them: no colour management.
    {"gfx.color_management.mode", "0"},
};

}  // namespace

bool FirefoxAvailable() {
  return ::access(kFirefox, X_OK) == 0;
}

bool WriteFirefoxProfile(const std::string& profileDir, double deviceScale) {
  std::error_code ec;
  std::filesystem::create_directories(profileDir, ec);
  std::ofstream out(profileDir + "/user.js", std::ios::trunc);
  if (!out) return false;
  std::ostringstream scale;
  scale << deviceScale;
  out << "user_pref(\"layout.css.devPixelsPerPx\", \"" << scale.str() << "\");\n";
  for (const auto& pref : kPrefs) out << "user_pref(\"" << pref[0] << "\", " << pref[1] << ");\n";
  return static_cast<bool>(out.flush());
}

std::vector<std::string> FirefoxArgs(const std::string& url, const std::string& profileDir) {
  return {kFirefox, "--profile", profileDir, "--no-remote", "--new-instance", url};
}

std::vector<std::string> FirefoxEnv(bool wayland) {
  return {"MOZ_CRASHREPORTER_DISABLE=1", wayland ? "MOZ_ENABLE_WAYLAND=1" : "MOZ_ENABLE_WAYLAND=0",
          wayland ? "GDK_BACKEND=wayland" : "GDK_BACKEND=x11", "MOZ_DISABLE_AUTO_SAFE_MODE=1"};
}

}  // namespace kelvora::testing

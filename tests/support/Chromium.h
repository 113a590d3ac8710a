#pragma once
// The one way tests start Chromium: a private profile, no first-run pages, no network of its
// own, no GPU, a fixed device scale. Windowed on a test display (as a page or an app window),
// or headless writing one screenshot of the page.
#include <string>
#include <vector>

namespace kelvora::testing {

inline constexpr const char* kChromium = "/usr/bin/chromium";

enum class ChromiumMode {
  kWindow,     // a browser window at (0, 0) on the display of DISPLAY
  kApp,        // a window without the browser's own bars (--app)
  kScreenshot  // headless: writes a PNG of the page to screenshot and exits
};

// Whether the Chromium program is installed.
bool ChromiumAvailable();
// Its command line: the flags of scripts/chromium.flags, the profile, the size and the page;
// empty when that file cannot be read. deviceScale replaces the flags' device scale (a screen
// scaled for large text, as --force-device-scale-factor).
std::vector<std::string> ChromiumArgs(const std::string& url, const std::string& profileDir,
                                      int width, int height,
                                      ChromiumMode mode = ChromiumMode::kWindow,
                                      const std::string& screenshot = "", double deviceScale = 1.0);

}  // namespace kelvora::testing

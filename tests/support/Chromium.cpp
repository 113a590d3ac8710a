#include "tests/support/Chromium.h"

#include <unistd.h>

namespace kelvora::testing {

bool ChromiumAvailable() {
  return ::access(kChromium, X_OK) == 0;
}

std::vector<std::string> ChromiumArgs(const std::string& url, const std::string& profileDir,
                                      int width, int height, ChromiumMode mode,
                                      const std::string& screenshot) {
  std::vector<std::string> args = {
      kChromium,
      "--no-sandbox",
      "--test-type",
      "--disable-gpu",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--disable-extensions",
      "--disable-default-apps",
      "--no-first-run",
      "--no-default-browser-check",
      "--password-store=basic",
      "--force-device-scale-factor=1",
      "--user-data-dir=" + profileDir,
      "--window-size=" + std::to_string(width) + "," + std::to_string(height)};
  if (mode == ChromiumMode::kScreenshot) {
    args.insert(args.end(), {"--headless", "--hide-scrollbars", "--virtual-time-budget=3000",
                             "--screenshot=" + screenshot, url});
    return args;
  }
  args.push_back("--window-position=0,0");
  args.push_back(mode == ChromiumMode::kApp ? "--app=" + url : url);
  return args;
}

}  // namespace kelvora::testing

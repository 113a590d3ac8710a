#include "tests/support/Chromium.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace kelvora::testing {

bool ChromiumAvailable() {
  return ::access(kChromium, X_OK) == 0;
}

std::vector<std::string> ChromiumArgs(const std::string& url, const std::string& profileDir,
                                      int width, int height, ChromiumMode mode,
                                      const std::string& screenshot, double deviceScale) {
  std::vector<std::string> args = {kChromium};
  std::ifstream flags(KELVORA_CHROMIUM_FLAGS);
  if (!flags) return {};  // no command line rather than a browser started otherwise
  const std::string scaleFlag = "--force-device-scale-factor=";
  std::ostringstream scale;
  scale << deviceScale;
  for (std::string line; std::getline(flags, line);) {
    if (line.empty() || line[0] == '#') continue;
    args.push_back(line.rfind(scaleFlag, 0) == 0 ? scaleFlag + scale.str() : line);
  }
  args.insert(args.end(),
              {"--user-data-dir=" + profileDir,
               "--window-size=" + std::to_string(width) + "," + std::to_string(height)});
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

#pragma once
// The command line of marivo-table:
//   marivo-table window [--seed N] [--port P] [--always-split] [--no-powerups] [--browser]
//                       [--smooth]
//   marivo-table serve --port P [--seed N] [--always-split] [--no-powerups]
//   marivo-table render --seed N --out F.bmp [--window WxH] [--offset X,Y]
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "table/Rules.h"

namespace marivo::app {

enum class Mode { kWindow, kServe, kRender };

struct Args {
  Mode mode = Mode::kWindow;
  std::uint32_t seed = 1;
  std::optional<int> port;  // 0 = pick a free port
  std::string out;
  std::optional<std::pair<int, int>> window;
  std::optional<std::pair<int, int>> offset;
  RuleOptions options;  // what the player plays by and the table judges by
  // window: a stand-in for Chromium on a scaled screen (BrowserPage.h), its canvas smoothed.
  bool browser = false;
  bool smooth = false;
};

// Parses argv[1..]; on failure returns nothing and sets *error to a one-line reason.
std::optional<Args> ParseArgs(const std::vector<std::string>& argv, std::string* error);

// The one-line usage text.
const char* UsageLine();

}  // namespace marivo::app

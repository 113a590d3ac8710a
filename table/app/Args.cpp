#include "table/app/Args.h"

#include <charconv>

namespace marivo::app {

namespace {

// A whole decimal number in [lo, hi], nothing else in the text.
std::optional<long long> ParseNumber(std::string_view text, long long lo, long long hi) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < lo || value > hi)
    return std::nullopt;
  return value;
}

// "A<sep>B" with both parts numbers in [lo, hi].
std::optional<std::pair<int, int>> ParsePair(const std::string& text, char sep, long long lo,
                                             long long hi) {
  const auto at = text.find(sep);
  if (at == std::string::npos) return std::nullopt;
  const auto a = ParseNumber(std::string_view(text).substr(0, at), lo, hi);
  const auto b = ParseNumber(std::string_view(text).substr(at + 1), lo, hi);
  if (!a || !b) return std::nullopt;
  return std::pair<int, int>{static_cast<int>(*a), static_cast<int>(*b)};
}

}  // namespace

const char* UsageLine() {
  return "usage: marivo-table window [--seed N] [--port P] [--always-split] [--no-powerups] "
         "[--browser] [--smooth] | "
         "serve --port P [--seed N] [--always-split] [--no-powerups] | "
         "render --seed N --out F.bmp [--window WxH] [--offset X,Y]";
}

std::optional<Args> ParseArgs(const std::vector<std::string>& argv, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Args> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (argv.empty()) return fail("no command given");
  Args args;
  if (argv[0] == "window")
    args.mode = Mode::kWindow;
  else if (argv[0] == "serve")
    args.mode = Mode::kServe;
  else if (argv[0] == "render")
    args.mode = Mode::kRender;
  else
    return fail("unknown command '" + argv[0] + "'");

  bool haveSeed = false;
  for (std::size_t i = 1; i < argv.size(); ++i) {
    const std::string& key = argv[i];
    // The play options take no value; a played game (window, serve) judges by them.
    if (key == "--always-split" && args.mode != Mode::kRender) {
      args.options.alwaysSplit = true;
      continue;
    }
    if (key == "--no-powerups" && args.mode != Mode::kRender) {
      args.options.usePowerUps = false;
      continue;
    }
    if ((key == "--browser" || key == "--smooth") && args.mode == Mode::kWindow) {
      (key == "--browser" ? args.browser : args.smooth) = true;
      continue;
    }
    if (i + 1 >= argv.size()) return fail("option " + key + " needs a value");
    const std::string& value = argv[++i];
    if (key == "--seed") {
      const auto n = ParseNumber(value, 0, 0xFFFFFFFFLL);
      if (!n) return fail("--seed takes a number 0..4294967295");
      args.seed = static_cast<std::uint32_t>(*n);
      haveSeed = true;
    } else if (key == "--port" && args.mode != Mode::kRender) {
      const auto n = ParseNumber(value, 0, 65535);
      if (!n) return fail("--port takes a number 0..65535");
      args.port = static_cast<int>(*n);
    } else if (key == "--out" && args.mode == Mode::kRender) {
      if (value.empty()) return fail("--out takes a file name");
      args.out = value;
    } else if (key == "--window" && args.mode == Mode::kRender) {
      args.window = ParsePair(value, 'x', 1, 8192);
      if (!args.window) return fail("--window takes WxH, each 1..8192");
    } else if (key == "--offset" && args.mode == Mode::kRender) {
      args.offset = ParsePair(value, ',', -8192, 8192);
      if (!args.offset) return fail("--offset takes X,Y, each -8192..8192");
    } else {
      return fail("unknown option '" + key + "' for " + argv[0]);
    }
  }
  if (args.smooth && !args.browser) return fail("--smooth needs --browser");
  if (args.mode == Mode::kServe && !args.port) return fail("serve needs --port");
  if (args.mode == Mode::kRender && (!haveSeed || args.out.empty()))
    return fail("render needs --seed and --out");
  return args;
}

}  // namespace marivo::app

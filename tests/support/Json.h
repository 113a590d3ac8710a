#pragma once
// JSON in tests: nlohmann's, parsed without exceptions.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kelvora::testing {

using Json = nlohmann::json;

// The value in text; nothing when text is not JSON.
inline std::optional<Json> ParseJson(const std::string& text) {
  Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

}  // namespace kelvora::testing

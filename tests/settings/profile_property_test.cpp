// "Never lose a byte the user had": writes into many generated files (headings, keys, comments,
// junk, both line ends, with and without a final line break) change at most the old value of
// the key written, and every other key keeps its value.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "settings/ProfileText.h"

namespace kelvora {
namespace {

const char* const kLines[] = {
    "[A]",  "[b]",   " [ C ] ", "k=1", "K = two", "x=",      "; k=9", "",
    "junk", "k2:=5", "=v",      "[A",  "[D]x",    "\tx = y", "new==", "[Mine]"};
const char* const kSections[] = {"A", "B", "c", "D", "E"};
const char* const kKeys[] = {"k", "K2:", "x", "new", "k2:"};
const char* const kValues[] = {"1", "", " spaced ", "v=w", "10"};

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.erase(0, 1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

bool SameName(std::string a, std::string b) {
  for (auto* s : {&a, &b})
    for (char& c : *s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return a == b;
}

TEST(ProfileSetProperty, ChangesOnlyTheValueItWrites) {
  std::mt19937 rng(20261212);
  auto pick = [&](const auto& table) {
    return table[std::uniform_int_distribution<std::size_t>(0, std::size(table) - 1)(rng)];
  };
  for (int round = 0; round < 3000; ++round) {
    const std::string eol = rng() % 2 ? "\r\n" : "\n";
    std::string before;
    const int lines = static_cast<int>(rng() % 12);
    for (int i = 0; i < lines; ++i) before += std::string(pick(kLines)) + eol;
    if (!before.empty() && rng() % 3 == 0) before.resize(before.size() - eol.size());
    const std::string section = pick(kSections), key = pick(kKeys), value = pick(kValues);

    const std::string after = ProfileSet(before, section, key, value);
    SCOPED_TRACE("file:\n" + before + "\nwrite [" + section + "] " + key + "=" + value);

    EXPECT_EQ(ProfileLookup(after, section, key), Trimmed(value));
    // Only one stretch of the old text may go: the key's old value, inside its line.
    std::size_t p = 0;
    while (p < before.size() && p < after.size() && before[p] == after[p]) ++p;
    std::size_t q = 0;
    while (q < before.size() - p && q < after.size() - p &&
           before[before.size() - 1 - q] == after[after.size() - 1 - q])
      ++q;
    const std::string lost = before.substr(p, before.size() - p - q);
    EXPECT_EQ(lost.find('\n'), std::string::npos) << "lost a line: " << lost;
    if (!lost.empty()) {
      const auto old = ProfileLookup(before, section, key);
      ASSERT_TRUE(old.has_value()) << "lost bytes without replacing a key: " << lost;
      EXPECT_NE(Trimmed(lost).find(*old), std::string::npos) << lost;
    }
    // Every other key reads as before.
    for (const char* s : kSections)
      for (const char* k : kKeys) {
        if (SameName(s, section) && SameName(k, key)) continue;  // the key written
        EXPECT_EQ(ProfileLookup(after, s, k), ProfileLookup(before, s, k)) << s << " " << k;
      }
    if (testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace kelvora

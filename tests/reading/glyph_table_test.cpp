// The built-in glyph table: its sets as the readers expect them, and equal to what the
// learning mode collects from the reference table's screens today.
#include <gtest/gtest.h>

#include <algorithm>

#include "screen/TextRecog.h"
#include "tools/glyphs/GlyphHarvest.h"

namespace kelvora::reading_test {
namespace {

struct SetSummary {
  std::int32_t threshold = -1;
  std::string characters;
  std::vector<std::pair<int, int>> sizes;  // rows, columns
  int rows = 0;
};

SetSummary Summarise(std::span<const std::int32_t> t, std::int32_t id) {
  SetSummary s;
  std::size_t i = 0;
  while (i < t.size() && t[i] != id) {
    while (i < t.size() && t[i] != kGlyphSetEnd) ++i;
    ++i;
  }
  if (i + 2 >= t.size()) return s;
  s.threshold = t[i + 1];
  EXPECT_EQ(t[i + 2], 0);
  for (i += 3; i < t.size() && t[i] != kGlyphSetEnd;) {
    int rows = 0, cols = 0, width = 0;
    for (; t[i] >= 0; ++i) {
      if (t[i] == 0) {
        ++rows;
        if (rows == 1) cols = width;
        EXPECT_EQ(width, cols) << "rows of one glyph differ in width";
        width = 0;
      } else {
        width += t[i];
      }
    }
    s.characters.push_back(GlyphCharacter(t[i++]));
    s.sizes.emplace_back(rows, cols);
    s.rows += rows;
  }
  return s;
}

TEST(GlyphTableTest, SetsHoldTheListedGlyphs) {
  const auto table = BuiltInGlyphTable();
  const SetSummary ranks = Summarise(table, kGlyphSetRanks);
  EXPECT_EQ(ranks.threshold, 60);
  EXPECT_EQ(ranks.characters, "AK8J73Q2539TTKQ4JJ246");
  EXPECT_EQ(ranks.rows, 408);
  const std::vector<std::pair<int, int>> rankSizes = {
      {19, 17}, {19, 14}, {19, 19}, {19, 14}, {19, 18}, {20, 16}, {22, 19},
      {19, 17}, {20, 16}, {20, 16}, {19, 18}, {19, 7},  {19, 14}, {19, 13},
      {22, 19}, {19, 18}, {19, 13}, {19, 14}, {19, 17}, {19, 18}, {19, 18}};
  EXPECT_EQ(ranks.sizes, rankSizes);
  const SetSummary numbers = Summarise(table, kGlyphSetNumbers);
  EXPECT_EQ(numbers.threshold, 75);
  EXPECT_EQ(numbers.characters, "71053862495112635719804759163804642701129894365");
  EXPECT_EQ(numbers.rows, 526);
  const std::vector<std::pair<int, int>> numberSizes = {
      {13, 9},  {12, 6},  {13, 8}, {13, 9},  {13, 8},  {13, 8},  {13, 8},  {13, 9},
      {13, 10}, {13, 8},  {13, 9}, {13, 7},  {13, 7},  {13, 10}, {13, 10}, {13, 10},
      {13, 10}, {13, 10}, {13, 7}, {13, 10}, {13, 10}, {13, 10}, {13, 10}, {9, 7},
      {9, 7},   {9, 7},   {9, 6},  {9, 7},   {9, 7},   {9, 7},   {9, 7},   {9, 8},
      {9, 7},   {9, 7},   {9, 7},  {10, 8},  {10, 8},  {10, 6},  {10, 6},  {10, 8},
      {10, 8},  {10, 8},  {10, 8}, {10, 8},  {10, 8},  {10, 8},  {10, 8}};
  EXPECT_EQ(numbers.sizes, numberSizes);
  // 2000 only ends sets.
  int ends = 0;
  for (std::int32_t v : table) ends += v == kGlyphSetEnd;
  EXPECT_EQ(ends, 2);
}

// The numbers set opens with the light score font's '7', run for run.
TEST(GlyphTableTest, NumberSetOpensWithTheSeven) {
  const std::vector<std::int32_t> seven = {1, 7, 1, 0, 1, 7, 1, 0, 7, 1, 1, 0, 6, 1, 2, 0, 5, 2,
                                           2, 0, 5, 1, 3, 0, 5, 1, 3, 0, 4, 1, 4, 0, 4, 1, 4, 0,
                                           4, 1, 4, 0, 3, 1, 5, 0, 3, 1, 5, 0, 3, 1, 5, 0, -7};
  const auto table = BuiltInGlyphTable();
  const auto set = std::find(table.begin(), table.end(), kGlyphSetNumbers);
  ASSERT_GE(table.end() - set, 3 + static_cast<std::ptrdiff_t>(seven.size()));
  EXPECT_TRUE(std::equal(seven.begin(), seven.end(), set + 3));
}

TEST(GlyphTableTest, LearningModeReproducesTheTable) {
  const glyphs::HarvestResult result = glyphs::HarvestGlyphTable();
  for (const std::string& p : result.problems) ADD_FAILURE() << p;
  ASSERT_TRUE(result.ok);
  const auto table = BuiltInGlyphTable();
  EXPECT_TRUE(std::equal(table.begin(), table.end(), result.table.begin(), result.table.end()))
      << "screen/GlyphTable.cpp is out of date: run make-glyph-table";
}

}  // namespace
}  // namespace kelvora::reading_test

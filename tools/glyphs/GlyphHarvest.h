#pragma once
// Builds the glyph table from the reference table's own screens: renders table states, reads
// them with Kelvora's readers in learning mode (starting from an empty glyph table), takes every
// learned glyph's code from the debug log and its character from the table's truth, and orders
// the glyphs as the glyph sets list them.
#include <cstdint>
#include <string>
#include <vector>

namespace kelvora::glyphs {

struct HarvestedGlyph {
  std::int32_t set = 0;
  char ch = 0;
  std::int32_t rows = 0, columns = 0;
  std::vector<std::int32_t> code;  // run code, closing number included
};

struct HarvestResult {
  bool ok = false;
  std::vector<std::string> problems;   // why it is not ok
  std::vector<std::int32_t> table;     // the finished table: both sets
  std::vector<HarvestedGlyph> glyphs;  // in table order
  int screensRead = 0;
};

HarvestResult HarvestGlyphTable();

// The source text of screen/GlyphTable.cpp for a harvested table.
std::string GlyphTableSource(const HarvestResult& result);

}  // namespace kelvora::glyphs

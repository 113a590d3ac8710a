// The built-in glyph table.
#include "screen/TextRecog.h"

namespace kelvora {

namespace {

const std::int32_t kGlyphTable[] = {
    2010, 60, 0, 2000, 2001, 75, 0, 2000,
};

}  // namespace

std::span<const std::int32_t> BuiltInGlyphTable() {
  return kGlyphTable;
}

}  // namespace kelvora

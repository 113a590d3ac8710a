// make-glyph-table [--out FILE]: rebuilds screen/GlyphTable.cpp from the reference table's
// screens read in learning mode.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "tools/glyphs/GlyphHarvest.h"

int main(int argc, char** argv) {
  // The macro is joined to the literal next to it, so the build must define it as a quoted string.
  std::string out = KELVORA_SOURCE_DIR "/screen/GlyphTable.cpp";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else {
      std::fprintf(stderr, "usage: make-glyph-table [--out FILE]\n");
      return 2;
    }
  }
  const auto result = kelvora::glyphs::HarvestGlyphTable();
  // The problems are printed before the check, and nothing has been opened yet, so a failed
  // harvest leaves the existing file untouched.
  for (const std::string& p : result.problems)
    std::fprintf(stderr, "make-glyph-table: %s\n", p.c_str());
  if (!result.ok) return 1;
  std::ofstream file(out, std::ios::trunc);
  file << kelvora::glyphs::GlyphTableSource(result);
  // Flushing brings out write errors that the buffer would hide until the file closes. A file that
  // could not be opened fails here too.
  if (!file.flush()) {
    std::fprintf(stderr, "make-glyph-table: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("make-glyph-table: %zu glyphs from %d screens written to %s\n", result.glyphs.size(),
              result.screensRead, out.c_str());
  return 0;
}

#pragma once
// TextRecog: reads a line of characters from a rectangle of the window capture. The rectangle is
// binarised into ink and paper, cut into glyphs at columns without ink, and each glyph's run
// code is compared with the glyph codes of a glyph set of the glyph table.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image/DibImage.h"
#include "platform/DebugLog.h"
#include "platform/Types.h"

namespace kelvora {

// Glyph sets of the built-in table.
inline constexpr std::int32_t kGlyphSetRanks = 2010;
inline constexpr std::int32_t kGlyphSetNumbers = 2001;
// Ends a glyph set; occurs nowhere else in a table.
inline constexpr std::int32_t kGlyphSetEnd = 2000;

// The built-in glyph table (screen/GlyphTable.cpp).
std::span<const std::int32_t> BuiltInGlyphTable();

// A glyph's run code: per row the alternating paper/ink run lengths (starting and ending with
// paper) and 0; -1 after the last row.
std::vector<std::int32_t> GlyphCode(const DibImage& glyph, std::uint32_t paper);
// The overlap score (0..100) of two glyph codes (each ends with a negative number).
std::int32_t GlyphScore(const std::int32_t* screen, const std::int32_t* table);
// The character that a table code's closing number stands for.
char GlyphCharacter(std::int32_t closing);
// The closing number a table code uses for character c.
std::int32_t GlyphClosing(char c);

// Process-wide state of the learning mode: lives for the run.
struct LearningState {
  std::int32_t fileCounter = 0;
  std::vector<std::uint32_t> learnedChecksums;
};
LearningState& TheLearningState();
// Also makes the next "DebugLog.txt" message the first of a run (platform/DebugLog.h).
void ResetLearningState();

class TextRecog {
 public:
  TextRecog();
  virtual ~TextRecog() = default;

  void Init(WindowId window, std::int32_t glyphSetId);
  // Replaces the glyph table (the table-building tool starts from an empty one); the span must
  // outlive this object's use of it.
  void UseGlyphTable(std::span<const std::int32_t> table) { table_ = table; }

  // The text in (x1, y1)..(x2, y2) of the window capture, one character per glyph, '.' for an
  // unknown glyph; empty when there was no glyph.
  std::string ReadText(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                       std::uint32_t ink, std::uint32_t paper, bool learning,
                       std::int32_t tolerance);

  // The glyphs of (x1, y1)..(x2, y2) as ReadText cuts them, left to right: binarised pictures
  // with a paper column at each side, cut to their ink rows.
  std::vector<DibImagePtr> CutGlyphs(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                     std::int32_t y2, std::uint32_t ink, std::uint32_t paper,
                                     std::int32_t tolerance) const;

  // The paper column before the first glyph that starts after a paper column at or after
  // start; -1 when there is none.
  static std::int32_t FindGlyphStart(const DibImage& picture, std::int32_t start,
                                     std::uint32_t ink);
  // The first column at or after start without ink; -1 when there is none.
  static std::int32_t FindGlyphEnd(const DibImage& picture, std::int32_t start, std::uint32_t ink);
  char RecogniseGlyph(const DibImage& glyph, std::uint32_t paper, bool learning) const;
  // Saves an unknown glyph once per distinct checksum as <prefix><n>.bmp and logs its code.
  static void LearnGlyph(const DibImage& glyph, std::uint32_t paper, const std::string& prefix);
  static std::int32_t ParseNumber(const std::string& text);

  // The file prefix of learned glyphs: UserFileToWrite("unknown") + "/new_lett_"
  static std::string LearnPrefix();

 private:
  WindowId window_ = kNoWindow;
  std::int32_t setId_ = 0;
  std::span<const std::int32_t> table_;
};

}  // namespace kelvora

// The glyph-learning mode: unknown glyphs saved as numbered BMP files with their codes in the
// debug log, from which glyph tables are built.
#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/UserFiles.h"
#include "screen/Capture.h"
#include "screen/TextRecog.h"

namespace kelvora {

LearningState& TheLearningState() {
  static LearningState state;
  return state;
}

void ResetLearningState() {
  TheLearningState() = LearningState{};
  ResetDebugLog();
}

std::string TextRecog::LearnPrefix() {
  return UserFileToWrite("unknown") + "/new_lett_";
}

void TextRecog::LearnGlyph(const DibImage& glyph, std::uint32_t paper, const std::string& prefix) {
  LearningState& st = TheLearningState();
  ++st.fileCounter;
  const std::string file = prefix + std::to_string(st.fileCounter) + ".bmp";
  std::uint32_t sum = 0;
  BitmapChecksum(&glyph, sum);
  if (std::find(st.learnedChecksums.begin(), st.learnedChecksums.end(), sum) !=
      st.learnedChecksums.end()) {
    --st.fileCounter;
    return;
  }
  st.learnedChecksums.push_back(sum);
  // The folder is made when missing; a save that still fails is ignored.
  const std::size_t slash = file.rfind('/');
  if (slash != std::string::npos) MakeUserFolder(file.substr(0, slash));
  SaveBitmapFile(&glyph, file);
  std::string text = ",";
  for (std::int32_t v : GlyphCode(glyph, paper)) {
    text += std::to_string(v);
    text += ',';
  }
  // The code ends in "0,-1,": drop the last comma.
  if (!text.empty() && text.back() == ',') text.pop_back();
  WriteDebugLog("case 0x%x: return 'new lett %d' ; %s", sum, st.fileCounter, text.c_str());
}

}  // namespace kelvora

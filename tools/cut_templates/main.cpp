// Renders the reference table's screens and cuts the template bitmaps from them.
#include <cstdio>
#include <string>
#include <vector>

#include "table/Render.h"
#include "table/RenderTemplateCuts.h"

namespace {

// Builds the sample screens for --preview. Each name becomes the stem of a file, so names must
// stay distinct or one picture overwrites another.
std::vector<std::pair<std::string, marivo::View>> PreviewViews() {
  using marivo::View;
  std::vector<std::pair<std::string, View>> out;
  View title;
  title.kind = marivo::kKindTitle;
  title.shown[0] = true;
  out.emplace_back("title", title);
  View lobby;
  lobby.kind = marivo::kKindLobby;
  lobby.shown[4] = true;
  lobby.playerRank = 4;
  out.emplace_back("lobby0", lobby);
  // The list holds a copy of the first lobby, so changing the variant here leaves "lobby0" as it
  // was.
  lobby.variant = 3;
  out.emplace_back("lobby3", lobby);
  View over;
  over.kind = marivo::kKindGameOver;
  over.shown[5] = true;
  over.tokens = 1496;
  over.score = 2873019;
  out.emplace_back("gameover", over);
  View table;
  table.kind = marivo::kKindTable;
  table.rounds = 5;
  table.round = 2;
  table.runningScore = 340;
  table.row[0] = {10, 1};
  table.row[1] = {12, 0};
  table.row[2] = {4, 2};
  table.row[3] = {11, 3};
  table.extra = {14, 1};
  table.shown[6] = table.shown[7] = table.shown[8] = table.shown[11] = true;
  out.emplace_back("table", table);
  // The later screens start as copies of the table and keep its rounds and row. Clearing shown
  // first drops the table's own flags, so only those set afterwards are on.
  View pick = table;
  pick.shown = {};
  pick.shown[17] = true;
  pick.tiles = 7;
  pick.extra = {};
  out.emplace_back("pick", pick);
  View end = table;
  end.shown = {};
  end.shown[18] = end.shown[1] = true;
  end.extra = {};
  end.tokens = 64;
  end.score = 15151;
  out.emplace_back("end", end);
  View cont = table;
  cont.shown = {};
  cont.shown[2] = cont.shown[13] = true;
  cont.continueStep = 3;
  out.emplace_back("continue", cont);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string outDir = "resources/bitmaps";
  std::string previewDir;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--out" && i + 1 < argc) {
      outDir = argv[++i];
    } else if (a == "--preview" && i + 1 < argc) {
      previewDir = argv[++i];
    } else {
      std::fprintf(stderr, "usage: cut-templates [--out DIR] [--preview DIR]\n");
      return 2;
    }
  }
  // A failed file is counted and the rest are still written; one failure is enough for exit code
  // 1.
  int failures = 0;
  for (const marivo::TemplateCut& cut : marivo::TemplateCuts()) {
    kelvora::DibImagePtr bmp = marivo::CutTemplate(cut);
    // The id alone names the file: a cut with id 12 goes to 12.bmp in outDir.
    const std::string path = outDir + "/" + std::to_string(cut.id) + ".bmp";
    // A cut that gives no picture is reported just like a failed save.
    if (!bmp || !bmp->SaveToFile(path)) {
      std::fprintf(stderr, "cut-templates: cannot write %s\n", path.c_str());
      ++failures;
    }
  }
  // Previews are extra output, made only when --preview names a folder.
  if (!previewDir.empty()) {
    for (const auto& [name, view] : PreviewViews()) {
      kelvora::DibImagePtr area = marivo::RenderArea(view);
      const std::string path = previewDir + "/" + name + ".bmp";
      if (!area || !area->SaveToFile(path)) {
        std::fprintf(stderr, "cut-templates: cannot write %s\n", path.c_str());
        ++failures;
      }
    }
  }
  return failures == 0 ? 0 : 1;
}

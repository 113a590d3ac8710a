// make-art <folder>: writes the main window's artwork as <folder>/<id>.bmp.
#include <cstdio>
#include <string>

#include "tools/art/Art.h"
#include "tools/art/MonoFont.h"

namespace {

bool Write(const std::string& folder, int id, const art::Picture& picture) {
  // The folder must already exist, since opening a file does not create it.
  const std::string path = folder + "/" + std::to_string(id) + ".bmp";
  if (picture.SaveBmp(path)) return true;
  std::fprintf(stderr, "make-art: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-art <output folder>\n");
    return 2;
  }
  // Checked before anything is written: a MonoFont that failed to open draws nothing and reports
  // nothing, so the pictures would come out without their texts.
  if (!art::MonoFont(art::kSansBold, 12).Ok()) {
    std::fprintf(stderr, "make-art: cannot open %s (package fonts-dejavu-core)\n", art::kSansBold);
    return 1;
  }
  const std::string folder = argv[1];
  bool ok = Write(folder, 156, art::MakeSkin());
  // Write stands to the left of && so that it still runs after an earlier failure; one bad file
  // does not stop the others, but the exit code becomes 1.
  for (const art::ButtonArt& b : art::ButtonTable())
    ok = Write(folder, b.id, art::MakeButton(b.label, b.look)) && ok;
  ok = Write(folder, 158, art::MakeMarker()) && ok;
  ok = Write(folder, 128, art::MakeProgramIcon()) && ok;
  ok = Write(folder, 133, art::MakePlayIcon()) && ok;
  ok = Write(folder, 134, art::MakeFolderIcon()) && ok;
  return ok ? 0 : 1;
}

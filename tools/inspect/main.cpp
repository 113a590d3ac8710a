// kelvora-inspect F.bmp: prints as JSON what Kelvora reads from a picture of a game window.
#include <cstdio>
#include <string>

#include "image/DibImageBMP.h"
#include "tools/inspect/Inspect.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kelvora-inspect F.bmp\n");
    return 2;
  }
  std::string error;
  const kelvora::DibImagePtr picture = kelvora::ReadBmpFile(argv[1], &error);
  if (!picture || picture->Empty()) {
    std::fprintf(stderr, "kelvora-inspect: cannot read %s: %s\n", argv[1],
                 error.empty() ? "not a BMP picture" : error.c_str());
    return 2;
  }
  const auto result = kelvora::inspect::InspectPicture(*picture);
  std::printf("%s\n", kelvora::inspect::ToJson(result).c_str());
  return 0;
}

#pragma once
// Where each template bitmap of the anchors and elements is cut from the rendered screens:
// the view to render and the rectangle of the game area to copy.
#include <vector>

#include "image/DibImage.h"
#include "table/View.h"

namespace marivo {

struct TemplateCut {
  int id = 0;
  View view;
  int x = 0, y = 0;  // top-left pixel, game-area coordinates
  int width = 0, height = 0;
};

// Every template id of the anchors and the screen elements: 157, 171-199, 996-998.
std::vector<TemplateCut> TemplateCuts();
// Renders the cut's view and copies its rectangle (24-bit).
kelvora::DibImagePtr CutTemplate(const TemplateCut& cut);

}  // namespace marivo

#pragma once
// Draws the reference table pixel for pixel: exact colours, no anti-aliasing, no scaling.
#include "image/DibImage.h"
#include "table/View.h"

namespace marivo {

// Draws view's game area into canvas (24-bit) with the area's top-left pixel at (ax, ay);
// whatever falls outside the canvas is clipped.
void RenderView(const View& view, kelvora::DibImage& canvas, int ax, int ay);
// The game area alone, kAreaWidth x kAreaHeight.
kelvora::DibImagePtr RenderArea(const View& view);

}  // namespace marivo

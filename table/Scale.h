#pragma once
// A natural-size picture drawn at a device scale, as a browser draws a page on a scaled screen:
// pixelated (each screen pixel takes the natural pixel its centre falls in) or smoothed
// (bilinear between the natural pixels around its centre). Tests and benchmarks make their
// scaled frames here.
#include "image/DibImage.h"

namespace marivo {

// Fills out (24-bit, any size) with natural drawn at scale, natural pixel (0, 0)'s top-left
// corner on out's: out pixel x shows natural position (x + 0.5) / scale - 0.5.
void ScaleInto(const kelvora::DibImage& natural, kelvora::DibImage& out, double scale,
               bool smoothed);
// The picture natural at scale, round(width x scale) x round(height x scale).
kelvora::DibImagePtr ScalePicture(const kelvora::DibImage& natural, double scale, bool smoothed);

}  // namespace marivo

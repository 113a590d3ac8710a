#pragma once
// What the display panel shows, without a toolkit: the last signature, the hint marker with
// its blink phase and paint count, and the choice of picture for each paint. TovakDisplay
// draws what Paint answers.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace kelvora {

inline constexpr int kDisplayElements = 20;
// Action code that clicks at the target point (a pick spot).
inline constexpr std::int32_t kActionTargetPoint = 19;
// Top-left corner of the pick area in the panel and the largest size it is drawn at.
inline constexpr Point kPickAreaAt{1, 6};
inline constexpr int kPickAreaMaxWidth = 210;
inline constexpr int kPickAreaMaxHeight = 160;
// No marker.
inline constexpr Point kNoMarker{-1, -1};

// Panel position of element i's picture (top-left) and of the marker for action code i
// (centre). Elements 5 to 13 lie a pixel apart so that a marker names one of them.
Point ElementPosition(int element);

// One paint's drawing, in panel coordinates.
struct DisplayPaint {
  // Element picture to draw at ElementPosition(element), or -1.
  int element = -1;
  // Draw the pick-area picture at kPickAreaAt, pickWidth x pickHeight.
  bool pickArea = false;
  int pickWidth = 0, pickHeight = 0;
  // Draw the marker centred here.
  bool marker = false;
  Point markerCentre = kNoMarker;
  bool operator==(const DisplayPaint&) const = default;
};

// Half the marker picture's side (23 x 23): its centre lies 12 pixels in from its corner.
inline constexpr int kMarkerHalf = 12;
inline constexpr int kMarkerSide = 23;

// The panel pixels a marker centred at centre covers (right and bottom excluded).
Rect MarkerBox(Point centre);

// What a paint that draws next where the last one drew shown changes on the panel (width x
// height, right and bottom excluded): nothing (an empty rectangle) when the two are alike, the
// marker's old and new box when only the marker differs (its blink), else the whole panel.
Rect ChangedArea(const DisplayPaint& shown, const DisplayPaint& next, int width, int height);

class DisplayModel {
 public:
  // The last screen-state signature ('X' and '.'); empty shows only the background.
  void SetSignature(const std::string& signature) { signature_ = signature; }
  const std::string& Signature() const { return signature_; }

  // The pick area in window coordinates, both corners included (left > right: none).
  void SetPickRect(const Rect& rect) { pick_ = rect; }
  const Rect& PickRect() const { return pick_; }
  // The size the pick-area picture is drawn at: at most 210 x 160.
  int PickDrawWidth() const;
  int PickDrawHeight() const;

  // Sets the marker from the first action code; target is the target point in window
  // coordinates, used by code 19.
  void ShowHint(const std::vector<std::int32_t>& actions, Point target);

  // One paint: what to draw, then the marker, blink phase and paint count move on.
  DisplayPaint Paint(bool alwaysHint);
  // What the next paint would draw; nothing moves on.
  DisplayPaint NextPaint(bool alwaysHint) const;
  // A marker waits for its paints: each one moves its blink and its count on, so the next paint
  // is due even when it would draw what the last one did (the blink's dark half before the
  // marker shows again).
  bool MarkerPending() const;

  Point HintMarker() const { return marker_; }
  bool BlinkPhase() const { return blink_; }
  int PaintCount() const { return paintCount_; }

 private:
  bool Visible(int element) const;

  std::string signature_;
  Rect pick_{0, 0, -1, -1};
  Point marker_ = kNoMarker;
  Point previousMarker_{0, 0};
  bool blink_ = false;
  int paintCount_ = 0;
};

}  // namespace kelvora

#include "ui/DisplayModel.h"

#include <algorithm>

namespace kelvora {

Point ElementPosition(int element) {
  switch (element) {
    case 0:
    case 5:
      return {60, 60};
    case 6:
      return {61, 60};
    case 7:
      return {62, 60};
    case 8:
      return {63, 60};
    case 9:
      return {60, 61};
    case 10:
      return {60, 62};
    case 11:
      return {60, 63};
    case 12:
      return {61, 61};  // a point of its own, so a hint on 12 never names 11
    case 13:
      return {60, 64};
    default:
      return {60, 80};
  }
}

namespace {
std::int32_t Side(std::int32_t low, std::int32_t high) {
  return high >= low ? high - low + 1 : 0;
}
}  // namespace

int DisplayModel::PickDrawWidth() const {
  return std::min(Side(pick_.left, pick_.right), kPickAreaMaxWidth);
}
int DisplayModel::PickDrawHeight() const {
  return std::min(Side(pick_.top, pick_.bottom), kPickAreaMaxHeight);
}

void DisplayModel::ShowHint(const std::vector<std::int32_t>& actions, Point target) {
  paintCount_ = 0;
  marker_ = kNoMarker;
  if (!actions.empty()) {
    const std::int32_t code = actions.front();
    if (code == kActionTargetPoint) {
      const std::int32_t w = Side(pick_.left, pick_.right), h = Side(pick_.top, pick_.bottom);
      if (target != kNoMarker && w > 0 && h > 0) {
        const double x = static_cast<double>(target.x - pick_.left) * PickDrawWidth() / w;
        const double y = static_cast<double>(target.y - pick_.top) * PickDrawHeight() / h;
        marker_ = {static_cast<std::int32_t>(x + kPickAreaAt.x),
                   static_cast<std::int32_t>(y + kPickAreaAt.y)};
      }
    } else if (code >= 0 && code < kDisplayElements) {
      marker_ = ElementPosition(code);
    }
  }
  if (marker_ != previousMarker_) blink_ = false;
  previousMarker_ = marker_;
}

bool DisplayModel::Visible(int element) const {
  return element < static_cast<int>(signature_.size()) && signature_[element] == 'X';
}

DisplayPaint DisplayModel::NextPaint(bool alwaysHint) const {
  DisplayPaint paint;
  if (signature_.empty()) return paint;  // background only
  for (int i = 0; i <= 5 && paint.element < 0; ++i)
    if (Visible(i)) paint.element = i;
  for (int i = 5; i <= 14 && paint.element < 0; ++i)
    if (Visible(i) && ElementPosition(i) == marker_) paint.element = i;
  if (paint.element < 0) {
    paint.pickArea = true;
    paint.pickWidth = PickDrawWidth();
    paint.pickHeight = PickDrawHeight();
  }
  if (marker_.x > -1 && marker_.y > -1 && (!blink_ || !alwaysHint)) {
    paint.marker = true;
    paint.markerCentre = marker_;
  }
  return paint;
}

bool DisplayModel::MarkerPending() const {
  return !signature_.empty() && marker_.x > -1 && marker_.y > -1;
}

DisplayPaint DisplayModel::Paint(bool alwaysHint) {
  const DisplayPaint paint = NextPaint(alwaysHint);
  if (signature_.empty()) return paint;  // the blink does not move on
  if (MarkerPending() && (paintCount_ > 5 || !alwaysHint)) marker_ = kNoMarker;
  ++paintCount_;
  blink_ = !blink_;
  return paint;
}

Rect MarkerBox(Point centre) {
  const std::int32_t left = centre.x - kMarkerHalf, top = centre.y - kMarkerHalf;
  return {left, top, left + kMarkerSide, top + kMarkerSide};
}

Rect ChangedArea(const DisplayPaint& shown, const DisplayPaint& next, int width, int height) {
  if (shown == next) return {};
  DisplayPaint without = shown, withoutNext = next;
  without.marker = withoutNext.marker = false;
  without.markerCentre = withoutNext.markerCentre = kNoMarker;
  if (without != withoutNext) return {0, 0, width, height};
  // Only the marker: where it was and where it goes.
  Rect area{width, height, 0, 0};
  for (const DisplayPaint* p : {&shown, &next}) {
    if (!p->marker) continue;
    const Rect box = MarkerBox(p->markerCentre);
    area = {std::min(area.left, box.left), std::min(area.top, box.top),
            std::max(area.right, box.right), std::max(area.bottom, box.bottom)};
  }
  area = {std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, width),
          std::min(area.bottom, height)};
  return area.left < area.right && area.top < area.bottom ? area : Rect{};
}

}  // namespace kelvora

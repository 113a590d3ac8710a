/*
 * Guards one Game with a mutex so that clicks, hovers and readers may come from different threads,
 * and counts changes in a version number that tells a reader when to fetch a new frame. Drawing
 * works on a copied View outside the lock. RenderWindow uses no host state and can be called on
 * its own.
 */
#include "table/app/GameHost.h"

#include "table/Render.h"

namespace marivo::app {

GameHost::GameHost(std::uint32_t seed, RuleOptions options)
    : game_(seed, options), start_(std::chrono::steady_clock::now()) {}

std::uint32_t GameHost::Elapsed() const {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start_);
  // Milliseconds since construction; the 32-bit value wraps after about 49.7 days.
  return static_cast<std::uint32_t>(ms.count());
}

void GameHost::Click(AreaPoint p) {
  std::lock_guard lock(mutex_);
  game_.Click(p, Elapsed());
  // Counted for every click, even one that changes nothing, whereas Hover counts only a changed
  // highlight.
  ++version_;
}

bool GameHost::Hover(AreaPoint p) {
  std::lock_guard lock(mutex_);
  // A copy, so it still holds the old flags after Hover has run.
  const auto before = game_.GetView().highlighted;
  game_.Hover(p);
  if (game_.GetView().highlighted == before) return false;
  ++version_;
  return true;
}

std::string GameHost::StateJson() const {
  std::lock_guard lock(mutex_);
  return game_.StateJson();
}

std::uint64_t GameHost::Version() const {
  std::lock_guard lock(mutex_);
  return version_;
}

View GameHost::CurrentView() const {
  std::lock_guard lock(mutex_);
  return game_.GetView();
}

std::string GameHost::FrameRgba(std::uint64_t* version) const {
  View view;
  {
    // View and version are read under one lock, so the number belongs to exactly this frame;
    // rendering afterwards does not hold up clicks.
    std::lock_guard lock(mutex_);
    view = game_.GetView();
    if (version) *version = version_;
  }
  const kelvora::DibImagePtr area = RenderArea(view);
  std::string rgba;
  if (!area) return rgba;
  const int w = area->Width(), h = area->Height();
  rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  std::size_t at = 0;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = area->TopRow(y);
    for (int x = 0; x < w; ++x) {
      // The picture stores blue, green, red; the output wants red first, plus an opaque alpha
      // byte.
      rgba[at++] = static_cast<char>(row[3 * x + 2]);
      rgba[at++] = static_cast<char>(row[3 * x + 1]);
      rgba[at++] = static_cast<char>(row[3 * x]);
      rgba[at++] = static_cast<char>(0xFF);
    }
  }
  return rgba;
}

kelvora::DibImagePtr RenderWindow(const View& view, int width, int height, int ax, int ay) {
  kelvora::DibImagePtr canvas = kelvora::MakePicture(width, height);
  if (!canvas) return canvas;
  for (int y = 0; y < height; ++y) {
    // All rows get the same colour, so their storage order does not matter here.
    std::uint8_t* row = canvas->PixelRow(y);
    for (int x = 0; x < width; ++x) {
      row[3 * x] = kPageBlue;
      row[3 * x + 1] = kPageGreen;
      row[3 * x + 2] = kPageRed;
    }
  }
  // Drawn last, over the page colour, which stays visible wherever the area does not reach.
  RenderView(view, *canvas, ax, ay);
  return canvas;
}

}  // namespace marivo::app

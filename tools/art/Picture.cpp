/*
 * Keeps a picture in memory as one array of colours, top row first, and writes it out as a BMP
 * file. The shape operations all end in Set, which drops pixels outside the picture, so shapes and
 * glyphs may cross its edges. SaveBmp builds the whole file in memory before it opens the target.
 */
#include "tools/art/Picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace art {

Rgb Mix(Rgb a, Rgb b, int t) {
  auto channel = [&](int shift) {
    const int ca = static_cast<int>((a >> shift) & 255);
    const int cb = static_cast<int>((b >> shift) & 255);
    // Adding 127 rounds to the nearest value: channel 20 mixed towards 0 at t = 40 gives (4300 +
    // 127) / 255 = 17. Both ends are exact; t outside 0..255 could push a channel out of its byte.
    return (ca * (255 - t) + cb * t + 127) / 255;
  };
  return MakeRgb(channel(16), channel(8), channel(0));
}

Picture::Picture(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), fill) {}

Rgb Picture::Get(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kBlack;
  return pixels_[static_cast<std::size_t>(y * width_ + x)];
}

void Picture::Set(int x, int y, Rgb colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y * width_ + x)] = colour;
}

void Picture::FillRect(int left, int top, int right, int bottom, Rgb colour) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) Set(x, y, colour);
}

void Picture::FrameRect(int left, int top, int right, int bottom, Rgb colour) {
  for (int x = left; x <= right; ++x) {
    Set(x, top, colour);
    Set(x, bottom, colour);
  }
  for (int y = top; y <= bottom; ++y) {
    Set(left, y, colour);
    Set(right, y, colour);
  }
}

void Picture::VerticalGradient(int left, int top, int right, int bottom, Rgb a, Rgb b) {
  // At least 1, so that a single row does not divide by zero and simply gets colour a.
  const int span = std::max(1, bottom - top);
  for (int y = top; y <= bottom; ++y) {
    const Rgb c = Mix(a, b, (y - top) * 255 / span);
    for (int x = left; x <= right; ++x) Set(x, y, c);
  }
}

void Picture::FillPolygon(const std::vector<std::pair<double, double>>& points, Rgb colour) {
  if (points.size() < 3) return;
  for (int y = 0; y < height_; ++y) {
    const double cy = y + 0.5;
    std::vector<double> xs;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const auto [x0, y0] = points[i];
      const auto [x1, y1] = points[(i + 1) % points.size()];
      // One end of the edge counts and the other does not, so a corner lying exactly on cy is not
      // counted twice where the outline passes through it. Horizontal edges never match, which
      // keeps y1 - y0 from being zero below.
      if ((y0 <= cy && y1 > cy) || (y1 <= cy && y0 > cy))
        xs.push_back(x0 + (cy - y0) * (x1 - x0) / (y1 - y0));
    }
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
      // Keeps the pixels whose centres lie between the two crossings: 4.0 and 12.7 give x = 4 to
      // 12. A centre exactly on a crossing is included, so where two polygons share such an edge
      // the later fill wins.
      const int from = static_cast<int>(std::ceil(xs[i] - 0.5));
      const int to = static_cast<int>(std::floor(xs[i + 1] - 0.5));
      for (int x = from; x <= to; ++x) Set(x, y, colour);
    }
  }
}

void Picture::DrawLine(int x0, int y0, int x1, int y1, Rgb colour) {
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  // Bresenham's method with dy kept negative; err tells which axis is due, and both may step at
  // once. From (0,0) to (3,1) it sets (0,0), (1,0), (2,1) and (3,1).
  int err = dx + dy;
  for (;;) {
    Set(x0, y0, colour);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

void Put16(std::vector<unsigned char>& out, unsigned v) {
  out.push_back(static_cast<unsigned char>(v & 255));
  out.push_back(static_cast<unsigned char>((v >> 8) & 255));
}
void Put32(std::vector<unsigned char>& out, unsigned v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

bool Picture::SaveBmp(const std::string& path) const {
  // BMP rows are padded to a multiple of four bytes: 23 pixels take 69 bytes and are stored as 72.
  const unsigned rowSize = static_cast<unsigned>((width_ * 3 + 3) & ~3);
  const unsigned imageSize = rowSize * static_cast<unsigned>(height_);
  std::vector<unsigned char> out;
  out.reserve(54 + imageSize);
  out.push_back('B');
  out.push_back('M');
  Put32(out, 54 + imageSize);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, static_cast<unsigned>(width_));
  Put32(out, static_cast<unsigned>(height_));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, imageSize);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  // A positive height in the header means that the bottom row comes first; within a pixel the
  // order is blue, green, red.
  for (int y = height_ - 1; y >= 0; --y) {
    for (int x = 0; x < width_; ++x) {
      const Rgb c = Get(x, y);
      out.push_back(static_cast<unsigned char>(c & 255));
      out.push_back(static_cast<unsigned char>((c >> 8) & 255));
      out.push_back(static_cast<unsigned char>((c >> 16) & 255));
    }
    for (unsigned pad = static_cast<unsigned>(width_ * 3); pad < rowSize; ++pad) out.push_back(0);
  }
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  if (std::fwrite(out.data(), 1, out.size(), file.get()) != out.size()) return false;
  // Flushed here because a full disk may only show when the buffer is written, and FileCloser
  // ignores the result of fclose.
  return std::fflush(file.get()) == 0;
}

}  // namespace art

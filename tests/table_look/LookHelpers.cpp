#include "LookHelpers.h"

#include <cstdlib>
#include <map>
#include <memory>

#include "image/DibImageBMP.h"

namespace tablelook {
namespace {

struct Px {
  int r, g, b;
};

Px At(const kelvora::DibImage& pic, int x, int y) {
  const std::uint8_t* row = pic.TopRow(y);
  const std::uint8_t* p = row + 3 * x;
  return {p[2], p[1], p[0]};
}

bool Near(Px a, Px b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

bool MatchesAt(const kelvora::DibImage& pic, const kelvora::DibImage& templ, int x, int y,
               int tol) {
  const int w = templ.Width(), h = templ.Height();
  for (int r = 0; r < h; ++r) {
    const std::uint8_t* a = pic.TopRow(y + r) + 3 * x;
    const std::uint8_t* b = templ.TopRow(r);
    for (int i = 0; i < 3 * w; ++i) {
      if (std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])) > tol) return false;
    }
  }
  return true;
}

}  // namespace

const kelvora::DibImage* Template(int id) {
  static std::map<int, kelvora::DibImagePtr> cache;
  auto it = cache.find(id);
  if (it == cache.end()) {
    const std::string path = std::string(TABLE_LOOK_BITMAPS) + "/" + std::to_string(id) + ".bmp";
    it = cache.emplace(id, kelvora::ReadBmpFile(path)).first;
  }
  return it->second.get();
}

bool FindIn(const kelvora::DibImage& pic, const kelvora::DibImage& templ, int l, int t, int r,
            int b, int tol, Pt& match) {
  if (l < 0) l = 0;
  if (t < 0) t = 0;
  if (r >= pic.Width()) r = pic.Width() - 1;
  if (b >= pic.Height()) b = pic.Height() - 1;
  const int w = templ.Width(), h = templ.Height();
  for (int y = t; y + h - 1 <= b; ++y) {
    for (int x = l; x + w - 1 <= r; ++x) {
      if (MatchesAt(pic, templ, x, y, tol)) {
        match = {x + w / 2, y + h / 2};
        return true;
      }
    }
  }
  return false;
}

std::vector<Pt> FindAll(const kelvora::DibImage& pic, const kelvora::DibImage& templ, int tol) {
  std::vector<Pt> out;
  const int w = templ.Width(), h = templ.Height();
  for (int y = 0; y + h <= pic.Height(); ++y) {
    for (int x = 0; x + w <= pic.Width(); ++x) {
      if (MatchesAt(pic, templ, x, y, tol)) out.push_back({x + w / 2, y + h / 2});
    }
  }
  return out;
}

int CountColour(const kelvora::DibImage& pic, int l, int t, int r, int b, int red, int green,
                int blue, int tol) {
  int n = 0;
  for (int y = std::max(t, 0); y <= b && y < pic.Height(); ++y) {
    for (int x = std::max(l, 0); x <= r && x < pic.Width(); ++x) {
      if (Near(At(pic, x, y), {red, green, blue}, tol)) ++n;
    }
  }
  return n;
}

bool ButtonTest(const kelvora::DibImage& pic, Pt m) {
  if (CountColour(pic, m.x + 35, m.y - 8, m.x + 140, m.y + 10, 33, 33, 33, 5) < 50 &&
      CountColour(pic, m.x + 35, m.y - 8, m.x + 140, m.y + 10, 0, 0, 0, 5) < 50) {
    return false;
  }
  return CountColour(pic, m.x + 20, m.y + 12, m.x + 30, m.y + 28, 255, 150, 0, 35) >= 10 ||
         CountColour(pic, m.x + 20, m.y - 23, m.x + 30, m.y - 7, 255, 150, 0, 35) >= 10;
}

AreaFound FindArea(const kelvora::DibImage& window) {
  const int w = window.Width(), h = window.Height();
  const int rects[6][4] = {{0, 0, w / 2, h / 2},           {w / 2, 0, w, h / 2},
                           {0, h / 2, w / 2, h},           {w / 2, h / 2, w, h},
                           {w / 2 - 30, 0, w / 2 + 30, h}, {0, h / 2 - 30, w, h / 2 + 30}};
  for (const auto& rc : rects) {
    Pt m;
    for (int id : {998, 997, 996}) {
      if (FindIn(window, *Template(id), rc[0], rc[1], rc[2], rc[3], 35, m)) {
        if (ButtonTest(window, m)) return {2, m};
        break;
      }
    }
    const std::pair<int, int> others[] = {{157, 1}, {171, 3}, {173, 4}, {174, 4}, {176, 4}};
    for (const auto& [id, kind] : others) {
      if (FindIn(window, *Template(id), rc[0], rc[1], rc[2], rc[3], 25, m)) return {kind, m};
    }
  }
  return {};
}

namespace {

struct Detector {
  int element;
  std::vector<int> templates;
};

bool Detect(const kelvora::DibImage& pic, Pt o, int element, const std::vector<int>& ids,
            ScreenRead& read) {
  static const int kRects[20][4] = {
      {1, -13, 76, 14},     {271, 221, 347, 248}, {232, 48, 286, 286},  {212, 256, 295, 286},
      {-24, -21, 96, 24},   {-82, -66, 216, 86},  {144, 249, 205, 283}, {301, 250, 368, 283},
      {213, 252, 295, 285}, {215, 220, 292, 247}, {300, 255, 375, 284}, {50, 196, 150, 232},
      {49, 197, 148, 227},  {50, 198, 147, 226},  {0, 0, 0, 0},         {0, 0, 0, 0},
      {214, 256, 294, 284}, {87, -52, 124, -14},  {94, 38, 132, 75},    {0, 0, 0, 0}};
  const auto& rc = kRects[element];
  Pt m;
  for (int id : ids) {
    if (!FindIn(pic, *Template(id), o.x + rc[0], o.y + rc[1], o.x + rc[2], o.y + rc[3], 25, m)) {
      continue;
    }
    read.signature[static_cast<std::size_t>(element)] = 'X';
    marivo::AreaRect moved{};
    bool moves = true;
    switch (element) {
      case 2:
        moved = {m.x - 20, m.y - 2, m.x + 20, m.y + 24};
        break;
      case 4:
        moved = {m.x - 5, m.y - 9, m.x + 78, m.y + 11};
        break;
      case 11:
        moved = {m.x - 13, m.y - 12, m.x + 15, m.y + 15};
        break;
      case 12:
        moved = {m.x - 13, m.y - 12, m.x + 15, m.y + 16};
        break;
      case 13:
        moved = {m.x - 15, m.y - 11, m.x + 15, m.y + 16};
        break;
      default:
        moves = false;
    }
    if (moves) read.moved.emplace_back(element, moved);
    return true;
  }
  return false;
}

}  // namespace

ScreenRead ReadScreen(const kelvora::DibImage& pic, int kind, Pt o) {
  ScreenRead read;
  if (kind == 1) {
    const std::vector<Detector> order = {{11, {196}},     {12, {197}},     {13, {198, 199}},
                                         {6, {177, 178}}, {7, {179, 180}}, {8, {181, 182}},
                                         {3, {183, 184}}, {9, {185, 186}}, {10, {189, 190}},
                                         {16, {191}},     {17, {192}},     {18, {194}}};
    for (const Detector& d : order) Detect(pic, o, d.element, d.templates, read);
    if (read.signature[18] == 'X') {
      Detect(pic, o, 1, {195}, read);
    } else {
      Detect(pic, o, 2, {187, 188}, read);
    }
    if (read.signature[17] == 'X') {
      // Work on a copy of the pick area; mark each spot found so it is not found again.
      const int l = o.x + 134, t = o.y - 9, r = o.x + 375, b = o.y + 150;
      kelvora::DibImagePtr work = kelvora::MakePicture(r - l + 1, b - t + 1);
      for (int y = 0; y <= b - t; ++y) {
        for (int x = 0; x <= r - l; ++x) {
          const Px p = At(pic, l + x, t + y);
          std::uint8_t* d = work->TopRow(y) + 3 * x;
          d[0] = static_cast<std::uint8_t>(p.b);
          d[1] = static_cast<std::uint8_t>(p.g);
          d[2] = static_cast<std::uint8_t>(p.r);
        }
      }
      Pt m;
      while (FindIn(*work, *Template(193), 0, 0, work->Width() - 1, work->Height() - 1, 25, m)) {
        read.pickSpots.push_back({l + m.x, t + m.y});
        for (int y = m.y - 1; y <= m.y + 1; ++y) {
          for (int x = m.x - 1; x <= m.x + 1; ++x) {
            if (x == m.x && y == m.y) continue;
            std::uint8_t* d = work->TopRow(y) + 3 * x;
            d[0] = 0;
            d[1] = 255;
            d[2] = 0;
          }
        }
        if (read.pickSpots.size() > 50) break;
      }
    }
  } else if (kind == 2) {
    Pt m;
    for (int id : {998, 997, 996}) {
      if (FindIn(pic, *Template(id), o.x - 82, o.y - 66, o.x + 216, o.y + 86, 35, m)) {
        if (ButtonTest(pic, m)) {
          read.signature[5] = 'X';
          read.moved.emplace_back(5, marivo::AreaRect{m.x + 30, m.y - 12, m.x + 152, m.y + 15});
        }
        break;
      }
    }
  } else if (kind == 3) {
    Detect(pic, o, 0, {172, 175}, read);
  } else if (kind == 4) {
    read.badgeRight =
        CountColour(pic, o.x - 184, o.y - 266, o.x - 119, o.y - 252, 33, 33, 33, 25) >= 25;
    Detect(pic, o, 4, {173, 174, 176}, read);
  }
  return read;
}

std::vector<CutGlyph> CutGlyphs(const kelvora::DibImage& pic, int l, int t, int r, int b, int red,
                                int green, int blue, int tol) {
  const int wc = r - l + 1, hc = b - t + 1;
  std::vector<std::string> ink(static_cast<std::size_t>(hc), std::string(wc, '.'));
  for (int y = 0; y < hc; ++y) {
    for (int x = 0; x < wc; ++x) {
      if (Near(At(pic, l + x, t + y), {red, green, blue}, tol)) {
        ink[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
      }
    }
  }
  auto columnHasInk = [&](int x) {
    for (int y = 0; y < hc; ++y) {
      if (ink[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#') return true;
    }
    return false;
  };
  std::vector<CutGlyph> out;
  int a = 0;
  while (true) {
    // Start: after a column without ink has been passed, the column before the next ink.
    int start = -1;
    bool passedPaper = false;
    for (int x = a; x < wc; ++x) {
      const bool has = columnHasInk(x);
      if (!has) passedPaper = true;
      if (has && passedPaper) {
        start = x - 1;
        break;
      }
    }
    if (start < 0) break;
    int end = -1;
    for (int x = start + 1; x < wc; ++x) {
      if (!columnHasInk(x)) {
        end = x;
        break;
      }
    }
    if (end < 0) break;
    int top = -1, bottom = -1;
    for (int y = 0; y <= hc - 2 && top < 0; ++y) {
      for (int x = start; x < end; ++x) {
        if (ink[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#') {
          top = y;
          break;
        }
      }
    }
    for (int y = hc - 2; y >= 0 && bottom < 0; --y) {
      for (int x = start; x < end; ++x) {
        if (ink[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#') {
          bottom = y;
          break;
        }
      }
    }
    if (top >= 0 && bottom >= 0) {
      CutGlyph g;
      g.rows = bottom - top + 1;
      g.cols = end - start + 1;
      for (int y = top; y <= bottom; ++y) {
        g.bits.push_back(ink[static_cast<std::size_t>(y)].substr(static_cast<std::size_t>(start),
                                                                 static_cast<std::size_t>(g.cols)));
      }
      out.push_back(std::move(g));
    }
    a = end;
  }
  return out;
}

std::string ExpectedSignature(const marivo::View& v) {
  std::string s(20, '.');
  auto mark = [&](int e) {
    if (v.shown[static_cast<std::size_t>(e)]) s[static_cast<std::size_t>(e)] = 'X';
  };
  switch (v.kind) {
    case marivo::kKindTitle:
      mark(0);
      break;
    case marivo::kKindLobby:
      mark(4);
      break;
    case marivo::kKindGameOver:
      mark(5);
      break;
    case marivo::kKindTable:
      for (int e : {3, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18}) mark(e);
      if (v.shown[18]) {
        mark(1);
      } else {
        mark(2);
      }
      break;
    default:
      break;
  }
  return s;
}

}  // namespace tablelook

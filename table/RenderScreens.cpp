// The screens around the table: title (kind 3), lobby (kind 4) and game over (kind 2).
#include <string>

#include "table/Layout.h"
#include "table/RenderParts.h"

namespace marivo {
namespace {

using namespace palette;

// A few background stars whose places follow the variant.
void DrawStars(Painter& p, int variant, Colour star, int top, int bottom) {
  // The seed depends on the variant alone, so the same variant gives the same stars each time it
  // is drawn.
  unsigned s = 2166136261u ^ static_cast<unsigned>(variant * 7919 + 17);
  for (int i = 0; i < 60; ++i) {
    s = s * 1103515245u + 12345u;
    // The low eight bits are dropped because they repeat quickly in this kind of generator. x
    // falls in 10..kAreaWidth - 11 and y in top..bottom - 1, so bottom must be greater than top or
    // the remainder has no valid divisor.
    const int x = static_cast<int>((s >> 8) % static_cast<unsigned>(kAreaWidth - 20)) + 10;
    s = s * 1103515245u + 12345u;
    const int y = static_cast<int>((s >> 8) % static_cast<unsigned>(bottom - top)) + top;
    p.Pixel(x, y, star);
    // Every fifth star becomes a plus of five pixels, 12 of the 60.
    if (i % 5 == 0) {
      p.Pixel(x - 1, y, star);
      p.Pixel(x + 1, y, star);
      p.Pixel(x, y - 1, star);
      p.Pixel(x, y + 1, star);
    }
  }
}

void DrawFannedCards(Painter& p, int x, int y, int variant) {
  for (int i = 0; i < 5; ++i) {
    // Variant 0 gives ranks 14, 13, 12, 11, 10 in suits 0, 1, 2, 3, 0; variant 3 starts at 11 and
    // wraps from 10 to 14. Cards are 40 pixels wide but 21 apart, so each covers part of the one
    // before and the last alone shows its full face.
    CardFace c{14 - ((i + variant) % 5), (i + variant) % 4};
    DrawCard(p, x + 21 * i, y, c, i == 4);
  }
}

}  // namespace

void RenderTitleScreen(const View& v, Painter& p) {
  const AreaPoint o = AnchorPoint(kKindTitle);
  const Colour sky = (v.variant % 2 == 0) ? Colour{20, 24, 60} : Colour{44, 20, 64};
  p.Fill(0, 0, kAreaWidth - 1, kAreaHeight - 1, sky);
  DrawStars(p, v.variant, {200, 200, 240}, 10, 240);
  const int logoW = Painter::TextWidth("MARIVO", 6);
  p.OutlinedText((kAreaWidth - logoW) / 2, 70, "MARIVO", {250, 214, 90}, {90, 40, 10}, 6);
  const int subW = Painter::TextWidth("HIGHER OR LOWER", 2);
  p.Text((kAreaWidth - subW) / 2, 130, "HIGHER OR LOWER", {200, 210, 250}, 2);
  DrawFannedCards(p, 290, 170, v.variant);

  // The panel behind the PLAY button never changes, so the button's left edge looks the same
  // on every variant.
  const Colour panel{30, 34, 80};
  p.Fill(o.x - 45, o.y - 30, o.x + 125, o.y + 30, panel);
  p.Frame(o.x - 45, o.y - 30, o.x + 125, o.y + 30, {90, 100, 170});
  const int l = o.x - 5, t = o.y - 10, r = o.x + 80, b = o.y + 9;
  const Colour outline{16, 30, 90}, body{40, 110, 220}, gloss{100, 160, 240};
  p.Fill(l, t, r, b, outline);
  p.Fill(l + 1, t + 1, r - 1, b - 1, body);
  p.Fill(l + 2, t + 2, r - 2, t + 4, gloss);
  // Rounded ends: two pixels cut at every corner.
  for (int x : {l, r}) {
    for (int y : {t, b}) {
      p.Pixel(x, y, panel);
      p.Pixel(x + (x == l ? 1 : -1), y, panel);
      p.Pixel(x, y + (y == t ? 1 : -1), panel);
    }
  }
  // Each corner has lost three pixels to the panel colour; this diagonal one takes the outline
  // colour so that the border stays closed around the cut.
  p.Pixel(l + 1, t + 1, outline);
  p.Pixel(r - 1, t + 1, outline);
  p.Pixel(l + 1, b - 1, outline);
  p.Pixel(r - 1, b - 1, outline);
  // The highlight starts 11 columns in from the left edge, so that edge looks the same with or
  // without it. It is filled before the label, which would otherwise be painted over.
  if (v.highlighted[0]) p.Fill(o.x + 6, t + 5, r - 6, b - 2, {84, 152, 250});
  const int w = Painter::TextWidth("PLAY");
  p.OutlinedText(o.x + 39 - w / 2, o.y - 3, "PLAY", kWhite, outline);

  const int footW = Painter::TextWidth("A ZENTRO GAME");
  p.Text((kAreaWidth - footW) / 2, kAreaHeight - 30, "A ZENTRO GAME", {120, 130, 190});
}

void RenderLobbyScreen(const View& v, Painter& p) {
  const AreaPoint o = AnchorPoint(kKindLobby);
  const Colour wall{96, 60, 120}, strip{120, 80, 150};
  p.Fill(0, 0, kAreaWidth - 1, kAreaHeight - 1, wall);
  for (int y = 0; y < kAreaHeight; y += 40) p.Fill(0, y, kAreaWidth - 1, y + 19, strip);
  p.Fill(0, 0, kAreaWidth - 1, 110, {70, 44, 96});
  p.OutlinedText(30, 30, "LOBBY", {250, 214, 90}, {90, 40, 10}, 4);
  p.Text(30, 80, "TABLE " + std::to_string(v.variant % 9 + 1), {230, 220, 250}, 2);

  // The rank badge: on the right of the name plate or on its left, by variant.
  const bool right = v.variant % 2 == 0;
  const int bl = right ? o.x - 184 : o.x - 308;
  const int bt = o.y - 267, br = bl + 61, bb = o.y - 252;
  p.Fill(bl - 4, bt - 16, bl + 130, bb + 6, {140, 100, 170});
  p.Text(right ? bl - 2 : bl + 68, bt - 12, "PLAYER", {240, 230, 255});
  p.Fill(bl, bt, br, bb, {230, 190, 80});
  p.Frame(bl, bt, br, bb, {150, 110, 30});
  const std::string rank = "RANK " + std::to_string(v.playerRank % 10);
  p.Text(bl + 6, bt + 4, rank, kDarkText);
  // The last digit of the rank sets the number of marks: 0 to 2 give one, 7 gives 1 + 7 / 3 = 3,
  // and 9 gives four.
  for (int i = 0; i < 1 + v.playerRank % 10 / 3; ++i) {
    const int sx = bl + 48 + 4 * i;
    p.Fill(sx, bt + 6, sx + 2, bt + 8, {200, 60, 40});
  }

  // Tables around the room.
  for (int i = 0; i < 3; ++i) {
    const int tx = 80 + 230 * i, ty = 200;
    p.Fill(tx, ty, tx + 150, ty + 70, {34, 112, 62});
    p.Frame(tx, ty, tx + 150, ty + 70, {92, 52, 24});
    p.Frame(tx + 1, ty + 1, tx + 149, ty + 69, {92, 52, 24});
    // One table of the three is open, and it moves on every second variant: variant 4 opens the
    // third.
    p.Text(tx + 50, ty + 30, (i == (v.variant / 2) % 3) ? "OPEN" : "FULL", kCream);
  }

  // The START button: yellow with orange top and bottom edges, or light blue, by variant.
  const bool blue = (v.variant / 2) % 2 == 1;
  if (!blue) {
    const int l = o.x - 6, t = o.y - 13, r = o.x + 79, b = o.y + 13;
    // The highlight changes the body on the yellow button, but on the blue one just the lettering.
    // The two styles also differ in size, 86 x 27 against 88 x 25, so neither can borrow the
    // other's rectangle.
    const Colour body = v.highlighted[4] ? Colour{255, 244, 160} : Colour{248, 226, 70};
    p.Fill(l, t, r, b, body);
    p.Fill(l, t, r, t + 1, {245, 140, 20});
    p.Fill(l, b - 1, r, b, {245, 140, 20});
    p.Fill(l, t, l, b, {120, 60, 10});
    p.Fill(r, t, r, b, {120, 60, 10});
    p.Text(o.x + 22, o.y - 3, "START", {90, 50, 10});
  } else {
    const int l = o.x - 8, t = o.y - 12, r = o.x + 79, b = o.y + 12;
    p.Fill(l, t, r, b, {150, 206, 250});
    p.Frame(l, t, r, b, {20, 60, 120});
    p.Fill(l + 1, t + 1, r - 1, t + 3, {200, 230, 255});
    p.Text(o.x + 22, o.y - 3, "START",
           v.highlighted[4] ? Colour{220, 40, 40} : Colour{20, 60, 120});
  }
}

void RenderGameOverScreen(const View& v, Painter& p) {
  const AreaPoint o = AnchorPoint(kKindGameOver);
  p.Fill(0, 0, kAreaWidth - 1, kAreaHeight - 1, {70, 24, 34});
  p.Fill(20, 20, kAreaWidth - 21, kAreaHeight - 21, {96, 36, 48});
  const int titleW = Painter::TextWidth("GAME OVER", 4);
  p.OutlinedText((kAreaWidth - titleW) / 2, 36, "GAME OVER", {250, 214, 90}, {60, 20, 10}, 4);

  // Both boxes sit at the same offsets from the anchor as on the table screen, but the digits come
  // from the end-screen font families. The tokens box is 74 x 24, so its 10-row digits start 7
  // rows down.
  const int tl = o.x - 181, tt = o.y - 147, tr = o.x - 108, tb = o.y - 124;
  p.Text(tl, tt - 14, "TOKENS WON", kCream);
  DrawNumberBox(p, tl, tt, tr, tb, v.tokens, kFontTokensEnd, kWhite, kBlack, {180, 140, 60});
  const int sl = o.x + 99, st = o.y + 190, sr = o.x + 237, sb = o.y + 217;
  p.Text(sl, st - 14, "SCORE", kCream);
  DrawNumberBox(p, sl, st, sr, sb, v.score, kFontScoreEnd, kScoreInk, kWhite, {180, 140, 60});

  // PLAY AGAIN: an orange frame around a yellow body with a light top band and a darker
  // bottom band; its left edge is the screen's anchor.
  const bool hl = v.highlighted[5];
  const int l = o.x - 3, t = o.y - 13, r = o.x + 155, b = o.y + 17;
  // The orange goes down first and the three bands leave its rim uncovered: one pixel at the top
  // and sides, five rows at the bottom. The highlight recolours the bands alone, so the left edge
  // used as the anchor does not change.
  p.Fill(l, t, r, b, kOrange);
  p.Fill(l + 1, o.y - 12, r - 1, o.y - 10, hl ? Colour{255, 255, 215} : Colour{255, 245, 170});
  p.Fill(l + 1, o.y - 9, r - 1, o.y + 7, hl ? Colour{255, 236, 110} : Colour{255, 210, 40});
  p.Fill(l + 1, o.y + 8, r - 1, o.y + 12, hl ? Colour{250, 200, 70} : Colour{230, 165, 20});
  p.Text(o.x + 40, o.y - 3, "PLAY AGAIN", kDarkText);
  // An arrow after the words.
  for (int i = 0; i < 5; ++i)
    p.Fill(o.x + 110 + i, o.y - 4 + i, o.x + 110 + i, o.y + 4 - i, kDarkText);
}

void RenderView(const View& view, kelvora::DibImage& canvas, int ax, int ay) {
  // Painter writes three bytes per pixel, so a canvas of any other depth is left untouched.
  if (canvas.Empty() || canvas.BitsPerPixel() != 24) return;
  Painter p(canvas, ax, ay);
  switch (view.kind) {
    case kKindTable:
      RenderTableScreen(view, p);
      break;
    case kKindGameOver:
      RenderGameOverScreen(view, p);
      break;
    case kKindTitle:
      RenderTitleScreen(view, p);
      break;
    case kKindLobby:
      RenderLobbyScreen(view, p);
      break;
    default:
      p.Fill(0, 0, kAreaWidth - 1, kAreaHeight - 1, {0, 0, 0});
      break;
  }
}

kelvora::DibImagePtr RenderArea(const View& view) {
  kelvora::DibImagePtr area = kelvora::MakePicture(kAreaWidth, kAreaHeight);
  // When no picture could be made, the null pointer goes back to the caller, who has to check for
  // it.
  if (area) RenderView(view, *area, 0, 0);
  return area;
}

}  // namespace marivo

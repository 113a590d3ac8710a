// The table (screen kind 1): the card tray with its wooden corner (the anchor), the row of
// seven card places, the extra-card holder, the buttons, the power-up place, the prize tiles,
// the signs and the numbers shown at the end of a game.
#include <string>

#include "table/Layout.h"
#include "table/RenderGeometry.h"
#include "table/RenderParts.h"

namespace marivo {
namespace {

using namespace palette;

constexpr Colour kRail{92, 52, 24};
constexpr Colour kRailLine{128, 78, 38};
constexpr Colour kTrayWood{118, 68, 30};
constexpr Colour kTrayGrain{96, 54, 22};
constexpr Colour kTrayEdge{66, 36, 14};
constexpr Colour kBrass{222, 184, 86};
constexpr Colour kBrassDark{150, 112, 40};
constexpr Colour kSignWood{176, 122, 66};
constexpr Colour kSignEdge{120, 78, 36};
constexpr Colour kSignPaper{246, 232, 200};
constexpr Colour kSignInk{110, 60, 20};
constexpr Colour kPrizeWood{200, 150, 90};
constexpr Colour kPrizePaper{255, 244, 214};

struct Anchor {
  int x, y;
};

// The wooden tray: frame 8 pixels wide around a darker bed; brass studs in its corners.
// Its top-left corner, stud included, is the table's anchor picture.
void DrawTray(Painter& p, int l, int t, int r, int b) {
  p.Fill(l, t, r, b, kTrayWood);
  // The grain is laid before the two edge frames and the bed, so those cover any stroke they meet.
  // Side strokes repeat every 5 rows, the ones along the top and bottom every 7 columns.
  for (int y = t + 2; y < b - 1; y += 5) {
    p.Fill(l + 1, y, l + 6, y, kTrayGrain);
    p.Fill(r - 6, y, r - 1, y, kTrayGrain);
  }
  for (int x = l + 3; x < r - 1; x += 7) {
    p.Fill(x, t + 1, x + 2, t + 1, kTrayGrain);
    p.Fill(x + 3, b - 2, x + 5, b - 2, kTrayGrain);
  }
  p.Frame(l, t, r, b, kTrayEdge);
  // This inner edge makes the wood 8 pixels wide with the outer one. Its top-left corner pixel is
  // the anchor's match point, since the caller places the tray 7 pixels up and left of it.
  p.Frame(l + 7, t + 7, r - 7, b - 7, kTrayEdge);
  // The bed has to be kFeltDark: DrawCard paints the cut corners of a card in that colour, and on
  // another bed they would stand out as four odd pixels.
  p.Fill(l + 8, t + 8, r - 8, b - 8, kFeltDark);
  // Studs: one in each corner of the frame.
  const int sx[2] = {l + 2, r - 5};
  // A stud is 4 x 4 and starts 2 pixels in from the left or top; r - 5 and b - 5 leave the same
  // margin on the far sides.
  const int sy[2] = {t + 2, b - 5};
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      p.Fill(sx[i], sy[j], sx[i] + 3, sy[j] + 3, kBrass);
      p.Pixel(sx[i] + 1, sy[j] + 1, kBrassDark);
      p.Pixel(sx[i] + 2, sy[j] + 2, kBrassDark);
    }
  }
}

// A wooden sign: frame of 4 pixels, paper inside, text centred.
void DrawSign(Painter& p, int l, int t, int r, int b, Colour wood, Colour paper,
              std::string_view text) {
  p.Fill(l, t, r, b, wood);
  p.Frame(l, t, r, b, kSignEdge);
  // A 2 x 2 frame has no inside, so this gives a solid dot.
  p.Frame(l + 1, t + 1, l + 2, t + 2, kSignEdge);  // a nail in the corner
  p.Fill(l + 4, t + 4, r - 4, b - 4, paper);
  p.Frame(l + 4, t + 4, r - 4, b - 4, kSignEdge);
  const int w = Painter::TextWidth(text);
  // The + 1 accounts for both edges being included, and 7 is the letter height. LAST ROUND is 59
  // wide on a sign from 98 to 225: (98 + 225 + 1 - 59) / 2 = 132, which leaves 34 columns on the
  // left and 35 on the right.
  p.Text((l + r + 1 - w) / 2, (t + b + 1 - 7) / 2, text, kSignInk);
}

// A flat button with a one-pixel outline, a light top bevel and a label.
void DrawButton(Painter& p, const AreaRect& r, Colour face, Colour bevel, Colour outline,
                std::string_view label, Colour labelInk, int labelY) {
  // The outline is drawn after the face so that it stays whole. Only the label's column is worked
  // out here; its row comes from the caller, who knows what else the button has to hold.
  p.Fill(r.left, r.top, r.right, r.bottom, face);
  p.Fill(r.left + 1, r.top + 1, r.right - 1, r.top + 1, bevel);
  p.Frame(r.left, r.top, r.right, r.bottom, outline);
  const int w = Painter::TextWidth(label);
  p.Text((r.left + r.right + 1 - w) / 2, labelY, label, labelInk);
}

void DrawLower(Painter& p, const View& v) {
  const AreaRect r = ElementRect(v, 6);
  const bool hl = v.highlighted[6];
  const Colour face = hl ? Colour{100, 206, 120} : Colour{46, 160, 70};
  DrawButton(p, r, face, hl ? Colour{170, 240, 180} : Colour{110, 200, 120}, {10, 60, 20}, "LOWER",
             {10, 50, 16}, r.top + 20);
  const int cx = (r.left + r.right) / 2;
  // Eight rows shrinking from 15 pixels to 1 form an arrow pointing down; it ends at row 13, above
  // the label at row 20.
  for (int i = 0; i < 8; ++i)
    p.Fill(cx - 7 + i, r.top + 6 + i, cx + 7 - i, r.top + 6 + i, {20, 40, 20});
}

void DrawHigher(Painter& p, const View& v) {
  const AreaRect r = ElementRect(v, 7);
  const bool hl = v.highlighted[7];
  const Colour face = hl ? Colour{100, 206, 120} : Colour{46, 160, 70};
  DrawButton(p, r, face, hl ? Colour{170, 240, 180} : Colour{110, 200, 120}, {10, 60, 20}, "HIGHER",
             {10, 50, 16}, r.top + 20);
  const int cx = (r.left + r.right) / 2;
  // Seven rows growing from 1 pixel to 13 form an arrow pointing up. One row of face colour
  // separates it from the bar below, and that bar is what sets this picture apart from a mirrored
  // LOWER arrow.
  for (int i = 0; i < 7; ++i) p.Fill(cx - i, r.top + 3 + i, cx + i, r.top + 3 + i, {20, 40, 20});
  p.Fill(cx - 7, r.top + 11, cx + 7, r.top + 13, {20, 40, 20});
}

void DrawCollect(Painter& p, const View& v) {
  const AreaRect r = ElementRect(v, 8);
  const bool hl = v.highlighted[8];
  DrawButton(p, r, hl ? Colour{250, 136, 90} : Colour{232, 86, 40},
             hl ? Colour{255, 190, 150} : Colour{250, 150, 110}, {110, 30, 10}, "COLLECT", kCream,
             r.top + 13);
  // Coins on the left.
  for (int i = 0; i < 3; ++i) {
    // Each coin is 4 rows tall at a pitch of 5, so one row of the face shows between neighbours.
    p.Fill(r.left + 4, r.top + 10 + 5 * i, r.left + 10, r.top + 13 + 5 * i, {250, 210, 60});
    p.Frame(r.left + 4, r.top + 10 + 5 * i, r.left + 10, r.top + 13 + 5 * i, {150, 100, 20});
  }
}

void DrawDeal(Painter& p, const View& v) {
  const AreaRect r = ElementRect(v, 3);
  const bool hl = v.highlighted[3];
  DrawButton(p, r, hl ? Colour{255, 234, 130} : Colour{250, 206, 50},
             hl ? Colour{255, 250, 200} : Colour{255, 236, 150}, {120, 80, 10}, "DEAL",
             {90, 50, 10}, r.top + 12);
  // A card back on the left.
  p.Fill(r.left + 5, r.top + 5, r.left + 15, r.top + 24, kWhite);
  // The red is set in by two pixels, leaving a white margin, and the frame then takes the
  // outermost ring of that white.
  p.Fill(r.left + 7, r.top + 7, r.left + 13, r.top + 22, {170, 40, 50});
  p.Frame(r.left + 5, r.top + 5, r.left + 15, r.top + 24, {120, 80, 10});
}

void DrawSplit(Painter& p, const View& v) {
  const AreaRect r = ElementRect(v, 9);
  const bool hl = v.highlighted[9];
  const Colour a = hl ? Colour{255, 206, 228} : Colour{255, 170, 200};
  const Colour b = hl ? Colour{250, 160, 204} : Colour{232, 110, 160};
  for (int y = r.top; y <= r.bottom; ++y) {
    for (int x = r.left; x <= r.right; ++x) {
      // Dividing the offsets by 3 makes squares of 3 x 3. The pixel 4 right and 1 down gives 1 +
      // 0, an odd sum, so it takes colour b. Counting from the button's corner keeps the pattern
      // fixed to the button wherever it stands.
      p.Pixel(x, y, (((x - r.left) / 3 + (y - r.top) / 3) % 2 == 0) ? a : b);
    }
  }
  p.Frame(r.left, r.top, r.right, r.bottom, {120, 30, 70});
  // A plain plate under the word keeps it readable; the 30 columns left of it still show the
  // chequer.
  p.Fill(r.left + 30, r.top + 8, r.right - 6, r.bottom - 8, {120, 30, 70});
  p.Text(r.left + 34, r.top + 10, "SPLIT", kWhite);
}

void DrawAccept(Painter& p, const View& v) {
  const AreaRect r = ElementRect(v, 10);
  const bool hl = v.highlighted[10];
  DrawButton(p, r, {236, 226, 190}, kWhite, {60, 90, 40}, "ACCEPT", {40, 80, 30}, r.top + 11);
  // The highlight recolours the two side bars and leaves the face, bevel and label alone.
  const Colour bar = hl ? Colour{160, 244, 110} : Colour{96, 200, 60};
  p.Fill(r.left + 4, r.top + 8, r.left + 7, r.top + 20, bar);
  p.Fill(r.right - 7, r.top + 8, r.right - 4, r.top + 20, bar);
}

void DrawFinish(Painter& p, const View& v) {
  const AreaRect r = ElementRect(v, 1);
  const bool hl = v.highlighted[1];
  // Here the highlight shows in the lettering alone, white instead of brown.
  DrawButton(p, r, {236, 170, 100}, {250, 214, 160}, {120, 60, 20}, "FINISH",
             hl ? Colour{255, 255, 255} : Colour{90, 40, 10}, r.top + 13);
  // A lighter band along the top.
  p.Fill(r.left + 3, r.top + 3, r.right - 3, r.top + 7, {246, 196, 130});
}

void DrawBonus(Painter& p, const View& v) {
  const AreaRect r = ElementRect(v, 16);
  // This sign has no highlighted look, so the flag for element 16 changes nothing here.
  p.Fill(r.left, r.top, r.right, r.bottom, {128, 128, 36});
  p.Frame(r.left, r.top, r.right, r.bottom, {70, 70, 16});
  p.Frame(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2, {180, 180, 80});
  p.Text(r.left + 22, r.top + 7, "BONUS", {250, 240, 170});
  p.Text(r.left + 30, r.top + 16, "x2", {250, 240, 170});
}

void DrawContinue(Painter& p, const View& v) {
  const AreaRect r = ElementRect(v, 2);  // (mx-20, my-2) .. (mx+20, my+24)
  const bool hl = v.highlighted[2];
  // (mx, my) is the match point, recovered from the rectangle's corner. The button is drawn from
  // my - 3, one row above the rectangle, so its dark top line lies just outside the clickable
  // area.
  const int mx = r.left + 20, my = r.top + 2;
  const Colour face = hl ? Colour{255, 220, 172} : Colour{240, 190, 130};
  p.Fill(r.left, my - 3, r.right, r.bottom, face);
  p.Fill(r.left, my - 3, r.right, my - 3, {70, 40, 20});
  p.Fill(r.left, my - 3, r.left, r.bottom, {150, 100, 60});
  p.Fill(r.right, my - 3, r.right, r.bottom, {150, 100, 60});
  p.Fill(r.left, r.bottom, r.right, r.bottom, {150, 100, 60});
  // A small ornament under the top line marks the button's middle.
  p.Fill(mx - 1, my - 1, mx + 1, my + 1, {180, 90, 30});
  // One pixel above and one below the 3 x 3 block make the ornament five rows tall, centred on the
  // match point.
  p.Pixel(mx, my - 2, {180, 90, 30});
  p.Pixel(mx, my + 2, {180, 90, 30});
  p.Text(mx - 11, my + 9, "NEXT", {90, 50, 10});
}

// The power-up place: a light token with blue lettering; the token's outline is the
// clickable rectangle.
void DrawPowerUp(Painter& p, const View& v, int element) {
  const AreaRect r = ElementRect(v, element);
  const AreaPoint o = AnchorPoint(kKindTable);
  // The letter is placed from the fixed offset of the lettering, not from the rectangle, so it
  // stays on the match point whatever rectangle ElementRect returns for the element.
  const int mx = o.x + geom::kPowerUpOffset.x, my = o.y + geom::kPowerUpOffset.y;
  const bool hl = v.highlighted[static_cast<std::size_t>(element)];
  Colour paper{226, 236, 250};
  // Element 13 shows its highlight in the paper and keeps a blue frame; 11 and 12 keep the paper
  // and turn the frame orange.
  if (element == 13 && hl) paper = {250, 240, 180};
  const Colour blue{30, 60, 200};
  p.Fill(r.left, r.top, r.right, r.bottom, paper);
  p.Frame(r.left, r.top, r.right, r.bottom, (hl && element != 13) ? Colour{250, 180, 0} : blue);
  const char* letter = element == 11 ? "?" : (element == 12 ? "S" : "2");
  p.Text(mx - 4, my - 6, letter, blue, 2);
  if (element == 13) p.Text(r.right - 7, r.bottom - 8, "x", blue);
  if (element == 11) p.Fill(r.left + 2, r.bottom - 3, r.right - 2, r.bottom - 3, blue);
}

void DrawTile(Painter& p, AreaPoint c) {
  const int l = c.x - geom::kTileHalf, t = c.y - geom::kTileHalf;
  const Colour teal{0, 96, 100}, green{40, 170, 70};
  p.Fill(l, t, l + 16, t + 16, kWhite);
  for (int y = 1; y < 16; ++y) {
    for (int x = 1; x < 16; ++x) {
      // Two sets of diagonals, 4 pixels apart, cross to form a lattice: (1, 3) has the sum 4 and
      // is green, (1, 2) fits neither set and stays white. Adding 16, a multiple of 4, keeps the
      // difference positive without moving the lines.
      if ((x + y) % 4 == 0 || (x - y + 16) % 4 == 0) p.Pixel(l + x, t + y, green);
    }
  }
  p.Frame(l, t, l + 16, t + 16, teal);
  // The centre has to come after the lattice, which paints (8, 8) green because 8 + 8 divides by
  // 4. It is the tile's match point.
  p.Pixel(l + 8, t + 8, teal);
}

void DrawInfo(Painter& p, const View& v) {
  p.OutlinedText(22, 14, "MARIVO", {250, 214, 90}, {60, 30, 10}, 2);
  // A view with no round count, or below with nothing at stake, leaves its text out instead of
  // printing a zero.
  if (v.rounds > 0) {
    const std::string round = "ROUND " + std::to_string(v.round) + "/" + std::to_string(v.rounds);
    p.Text(300, 24, round, kCream);
  }
  p.Text(300, 40, "POINTS " + std::to_string(v.runningScore), kCream);
  if (v.pot > 0) {
    p.Text(420, 24, "AT STAKE " + std::to_string(v.pot) + (v.doubled ? " x2" : ""), kCream);
  }
}

// What the last round brought, on the empty tray while CONTINUE shows.
void DrawOutcome(Painter& p, const View& v) {
  std::string text;
  switch (v.lastOutcome) {
    case kOutcomeCollected:
      text = "BANKED +" + std::to_string(v.lastPoints);
      break;
    case kOutcomeFullRow:
      text = "FULL ROW +" + std::to_string(v.lastPoints);
      break;
    case kOutcomeBust:
      text = "BUST";
      break;
    case kOutcomePrize:
      text = "PRIZE +" + std::to_string(v.lastPoints);
      break;
    default:
      return;
  }
  // Left of the continue button's column, right of the deck.
  const AreaPoint o = AnchorPoint(kKindTable);
  // At double size n characters take 12n - 2 pixels, so 13 fit in 160 (154) and 14 do not (166).
  // FULL ROW + with three digits is still large; a fourth digit drops it to the small size. This
  // keeps the text clear of the continue button, whose left edge is at o.x + 239.
  const int scale = Painter::TextWidth(text, 2) <= 160 ? 2 : 1;
  p.OutlinedText(o.x + 72, o.y + 100, text, {250, 214, 90}, {60, 30, 10}, scale);
}

}  // namespace

void RenderTableScreen(const View& v, Painter& p) {
  const AreaPoint o = AnchorPoint(kKindTable);
  // Cloth and rail.
  p.Fill(0, 0, kAreaWidth - 1, kAreaHeight - 1, kFelt);
  p.Fill(0, 0, kAreaWidth - 1, 7, kRail);
  p.Fill(0, kAreaHeight - 8, kAreaWidth - 1, kAreaHeight - 1, kRail);
  p.Fill(0, 0, 7, kAreaHeight - 1, kRail);
  p.Fill(kAreaWidth - 8, 0, kAreaWidth - 1, kAreaHeight - 1, kRail);
  // The line lies on the rail, which covers pixels 0 to 7, so one more pixel of rail shows between
  // it and the cloth.
  p.Frame(6, 6, kAreaWidth - 7, kAreaHeight - 7, kRailLine);
  DrawInfo(p, v);

  // The tray: its outer top-left corner lies 7 pixels up and left of the anchor's match point.
  DrawTray(p, o.x - 7, o.y - 7, o.x + 480, o.y + 178);
  // A deck on the tray's left.
  for (int i = 3; i >= 0; --i) {
    // Counting down draws the rearmost card first, 3 pixels right and 3 up, and the front card
    // last on top of the others.
    const int l = o.x + 20 + i, t = o.y + 40 - i;
    p.Fill(l, t, l + 39, t + 55, kWhite);
    p.Fill(l + 3, t + 3, l + 36, t + 52, {170, 40, 50});
    p.Frame(l, t, l + 39, t + 55, {150, 150, 156});
  }

  // Tokens box (top left) and score box (below the tray): shown at the end of a game.
  const int tl = o.x - 181, tt = o.y - 147, tr = o.x - 108, tb = o.y - 124;
  p.Text(tl, tt - 13, "TOKENS", kCream);
  const int sl = o.x + 99, st = o.y + 190, sr = o.x + 237, sb = o.y + 217;
  // The numbers depend on element 1 alone, while the FINISH button further down also needs the end
  // marker.
  if (v.shown[1]) {
    DrawNumberBox(p, tl, tt, tr, tb, v.tokens, kFontTokensTable, kWhite, kBlack, {90, 60, 30});
    p.Text(sl - 36, st + 10, "SCORE", kCream);
    DrawNumberBox(p, sl, st, sr, sb, v.score, kFontScoreTable, kScoreInk, kWhite, {90, 60, 30});
  } else {
    // Without a result the tokens box keeps the frame and black paper that DrawNumberBox would
    // give it, just empty; the score box is left out altogether.
    p.Fill(tl - 3, tt - 3, tr + 3, tb + 3, {90, 60, 30});
    p.Fill(tl - 1, tt - 1, tr + 1, tb + 1, kBlack);
  }

  // Extra-card holder (top right).
  const int ex = o.x + geom::kExtraOffset.x, ey = o.y + geom::kExtraOffset.y;
  // The holder reaches beyond the card on every side: the card spans ex - 2 to ex + 37, the holder
  // ex - 6 to ex + 43. It is kFeltDark for the card's corners, like the tray bed.
  p.Fill(ex - 6, ey - 8, ex + 43, ey + 56, kFeltDark);
  p.Frame(ex - 6, ey - 8, ex + 43, ey + 56, kTrayEdge);
  p.Text(ex + 7, ey - 20, "NEXT", kCream);
  if (v.extra.rank != 0) DrawCard(p, ex, ey, v.extra, true);

  // The row, unless the prize tiles or the continue button take the tray.
  const bool rowHidden = v.shown[17] || (v.shown[2] && !v.shown[18]);
  if (!rowHidden) {
    // The last occupied place is found first because its card is the one nobody covers. With cards
    // in places 0, 1 and 2 it is 2, and that card gets the big mark.
    int last = -1;
    for (int k = 0; k < 7; ++k) {
      if (v.row[static_cast<std::size_t>(k)].rank != 0) last = k;
    }
    for (int k = 0; k < 7; ++k) {
      const CardFace& c = v.row[static_cast<std::size_t>(k)];
      if (c.rank == 0) continue;
      // Going left to right matters: places are 21 apart and cards 40 wide, so each card must
      // overlap the one before it. An empty place keeps its gap, because the position follows k
      // and not the number of cards drawn.
      DrawCard(p, o.x + geom::kSlotLeft + geom::kSlotPitch * k, o.y + geom::kSlotTop, c, k == last);
    }
  }

  if (v.shown[17]) {
    DrawSign(p, o.x + 90, o.y - 48, o.x + 210, o.y - 18, kPrizeWood, kPrizePaper, "PICK A PRIZE");
    for (const AreaPoint& t : TilePoints(v)) DrawTile(p, t);
  }
  if (v.shown[18]) {
    DrawSign(p, o.x + 98, o.y + 42, o.x + 225, o.y + 82, kSignWood, kSignPaper, "LAST ROUND");
  }

  if (v.shown[16]) DrawBonus(p, v);
  if (v.shown[3]) DrawDeal(p, v);
  if (v.shown[8]) DrawCollect(p, v);
  if (v.shown[9]) DrawSplit(p, v);
  if (v.shown[10]) DrawAccept(p, v);
  if (v.shown[6]) DrawLower(p, v);
  if (v.shown[7]) DrawHigher(p, v);
  if (v.shown[1] && v.shown[18]) DrawFinish(p, v);
  // The three power-ups share one place, so if several are shown the highest number ends up on
  // top.
  for (int e = 11; e <= 13; ++e) {
    if (v.shown[static_cast<std::size_t>(e)]) DrawPowerUp(p, v, e);
  }
  if (v.shown[2] && !v.shown[18]) {
    DrawOutcome(p, v);
    DrawContinue(p, v);
  }
}

}  // namespace marivo

#pragma once
// The renderer's pieces: one function per screen kind, plus the cards and the shared colours.
#include "table/RenderPainter.h"
#include "table/View.h"

namespace marivo {

namespace palette {
inline constexpr Colour kWhite{255, 255, 255};
inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kRankRed{202, 13, 2};
inline constexpr Colour kScoreInk{36, 35, 35};
inline constexpr Colour kDarkText{33, 33, 33};
inline constexpr Colour kOrange{255, 150, 0};
inline constexpr Colour kFelt{34, 112, 62};
inline constexpr Colour kFeltDark{26, 92, 50};
inline constexpr Colour kCream{240, 230, 200};
}  // namespace palette

void RenderTableScreen(const View& view, Painter& p);
void RenderGameOverScreen(const View& view, Painter& p);
void RenderTitleScreen(const View& view, Painter& p);
void RenderLobbyScreen(const View& view, Painter& p);

// A card whose rank place (21 x 28) has its top-left pixel at (px, py); the card itself
// starts 2 pixels left and 4 above. fullFace draws the big suit mark of a card nobody covers.
void DrawCard(Painter& p, int px, int py, const CardFace& card, bool fullFace);
// A small suit mark, 7 x 7, top-left at (x, y).
void DrawSuit(Painter& p, int x, int y, int suit);

// A number box: paper filling (l, t, r, b), digits from the box's left edge plus 3.
void DrawNumberBox(Painter& p, int l, int t, int r, int b, int value, FontFamily family, Colour ink,
                   Colour paper, Colour frame);

}  // namespace marivo

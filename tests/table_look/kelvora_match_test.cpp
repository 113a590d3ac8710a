// The same presence and absence with Kelvora's own primitives (screen/Capture.h) and the
// templates compiled into the program: each element's first template is found in its
// rectangle exactly when the element shows.
#include <gtest/gtest.h>

#include "screen/Capture.h"
#include "table/Layout.h"
#include "table/Render.h"

namespace {

using marivo::View;

// A template is searched for inside a crop of the rendered area, and the answer is compared with
// whether the view shows the element. On the table, nine views are each tested against all
// fourteen elements, so absence is checked as well as presence. The title, lobby and game-over
// screens are tested only for the presence of their one button. Where the template matched is not
// used. A crop or template that cannot be had counts as not found, which fails only where the
// element is shown.
bool Found(const kelvora::DibImage& area, int id, const marivo::AreaRect& r, int tolerance) {
  kelvora::DibImagePtr crop = kelvora::CropBitmap(&area, r.left, r.top, r.right, r.bottom);
  kelvora::DibImagePtr templ = kelvora::LoadTemplateBitmap(id);
  if (!crop || !templ) return false;
  kelvora::Point p;
  const bool found = kelvora::MatchTemplate(crop.get(), templ.get(), p, tolerance);
  return found;
}

TEST(TableKelvoraMatch, FirstTemplatesFoundExactlyWhereElementsShow) {
  struct Element {
    int element, firstTemplate;
    marivo::AreaRect rect;  // the readers' rectangle from the anchor
  };
  // Several rectangles nearly coincide, such as those of 11, 12 and 13 or of 3, 8 and 16. A view
  // showing one of them therefore also proves that the templates of its neighbours do not match
  // it.
  const std::vector<Element> table = {
      {3, 183, {212, 256, 295, 286}}, {6, 177, {144, 249, 205, 283}},
      {7, 179, {301, 250, 368, 283}}, {8, 181, {213, 252, 295, 285}},
      {9, 185, {215, 220, 292, 247}}, {10, 189, {300, 255, 375, 284}},
      {11, 196, {50, 196, 150, 232}}, {12, 197, {49, 197, 148, 227}},
      {13, 198, {50, 198, 147, 226}}, {16, 191, {214, 256, 294, 284}},
      {17, 192, {87, -52, 124, -14}}, {18, 194, {94, 38, 132, 75}},
      {2, 187, {232, 48, 286, 286}},  {1, 195, {271, 221, 347, 248}}};
  // Each element of the list above shows in at least one view. The second view, for example, must
  // give five matches and nine misses.
  const std::vector<std::vector<int>> views = {
      {3}, {6, 7, 8, 9, 11}, {6, 7, 12}, {6, 7, 13}, {10, 16}, {17}, {2}, {2, 11}, {1, 18}};
  const marivo::AreaPoint o = marivo::AnchorPoint(marivo::kKindTable);
  for (const std::vector<int>& shown : views) {
    View v;
    v.kind = marivo::kKindTable;
    for (int e : shown) v.shown[static_cast<std::size_t>(e)] = true;
    v.tiles = v.shown[17] ? 6 : 0;
    v.continueStep = 4;
    // Five cards of ranks 3, 5, 7, 9 and 11 are set in each view, with the suits running 0, 1, 2,
    // 3, 0.
    for (int k = 0; k < 5; ++k) v.row[static_cast<std::size_t>(k)] = {3 + 2 * k, k % 4};
    kelvora::DibImagePtr area = marivo::RenderArea(v);
    for (const Element& e : table) {
      // The listed rectangles are relative to the anchor, while the crop needs coordinates of the
      // area.
      const marivo::AreaRect r{o.x + e.rect.left, o.y + e.rect.top, o.x + e.rect.right,
                               o.y + e.rect.bottom};
      EXPECT_EQ(Found(*area, e.firstTemplate, r, 25), v.shown[static_cast<std::size_t>(e.element)])
          << "element " << e.element << " on a table showing " << shown.size() << " elements";
    }
  }
  // The one-button screens.
  for (int kind : {marivo::kKindTitle, marivo::kKindLobby, marivo::kKindGameOver}) {
    View v;
    v.kind = kind;
    const int element = kind == marivo::kKindTitle ? 0 : (kind == marivo::kKindLobby ? 4 : 5);
    const int id = kind == marivo::kKindTitle ? 172 : (kind == marivo::kKindLobby ? 173 : 998);
    const marivo::AreaPoint a = marivo::AnchorPoint(kind);
    const marivo::AreaRect r =
        kind == marivo::kKindTitle   ? marivo::AreaRect{a.x + 1, a.y - 13, a.x + 76, a.y + 14}
        : kind == marivo::kKindLobby ? marivo::AreaRect{a.x - 24, a.y - 21, a.x + 96, a.y + 24}
                                     : marivo::AreaRect{a.x - 82, a.y - 66, a.x + 216, a.y + 86};
    // These screens are their button: it always shows there.
    v.shown[static_cast<std::size_t>(element)] = true;
    kelvora::DibImagePtr area = marivo::RenderArea(v);
    // The game-over template is matched with the wider tolerance of 35, the other two with 25.
    EXPECT_TRUE(Found(*area, id, r, kind == marivo::kKindGameOver ? 35 : 25)) << "kind " << kind;
  }
}

}  // namespace

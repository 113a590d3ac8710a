// The committed template bitmaps: every id at its listed size, and each equal to a fresh cut
// from the rendered screens (run cut-templates after changing the look).
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "LookHelpers.h"
#include "table/RenderTemplateCuts.h"

namespace {

// The committed bitmaps are checked against the list of cuts: each cut must have a file of the
// listed size that equals a fresh cut from the rendered screens, byte for byte. Afterwards each
// listed id must have been cut exactly once. The second test then makes sure that the two looks of
// an element cannot be taken for one another.
TEST(TableTemplates, EveryIdHasItsSizeAndEqualsAFreshCut) {
  const std::map<int, std::pair<int, int>> sizes = {
      {157, {19, 19}}, {171, {10, 20}}, {172, {39, 15}}, {175, {39, 15}}, {173, {12, 27}},
      {174, {12, 27}}, {176, {16, 25}}, {177, {17, 8}},  {178, {17, 8}},  {179, {19, 7}},
      {180, {19, 7}},  {181, {14, 16}}, {182, {14, 16}}, {183, {16, 13}}, {184, {16, 13}},
      {185, {18, 14}}, {186, {18, 14}}, {187, {19, 7}},  {188, {19, 7}},  {189, {4, 13}},
      {190, {4, 13}},  {191, {16, 15}}, {192, {15, 12}}, {193, {17, 17}}, {194, {12, 12}},
      {195, {47, 5}},  {196, {11, 11}}, {197, {11, 11}}, {198, {11, 11}}, {199, {11, 11}},
      {996, {7, 25}},  {997, {6, 25}},  {998, {7, 23}}};
  std::map<int, int> cutCount;
  for (const marivo::TemplateCut& cut : marivo::TemplateCuts()) {
    ++cutCount[cut.id];
    const kelvora::DibImage* file = tablelook::Template(cut.id);
    ASSERT_NE(file, nullptr) << cut.id;
    // An id that is cut but missing from the list throws here and so fails the test.
    const auto want = sizes.at(cut.id);
    EXPECT_EQ(file->Width(), want.first) << cut.id;
    EXPECT_EQ(file->Height(), want.second) << cut.id;
    EXPECT_EQ(file->BitsPerPixel(), 24) << cut.id;
    kelvora::DibImagePtr fresh = marivo::CutTemplate(cut);
    ASSERT_TRUE(fresh);
    // Sizes must agree before the bytes are compared, or the comparison could read past a row of
    // the smaller image.
    ASSERT_EQ(fresh->Width(), file->Width());
    ASSERT_EQ(fresh->Height(), file->Height());
    for (int r = 0; r < file->Height(); ++r) {
      // Three bytes per pixel, so only visible pixels are compared and not any padding at the end
      // of a row.
      EXPECT_EQ(std::memcmp(fresh->TopRow(r), file->TopRow(r),
                            static_cast<std::size_t>(3 * file->Width())),
                0)
          << "template " << cut.id << " row " << r << " differs from a fresh cut";
    }
  }
  // An id that was never cut is created here with a count of 0, so a missing cut fails just as a
  // double one does.
  for (const auto& [id, size] : sizes) EXPECT_EQ(cutCount[id], 1) << id;
}

// Pairs of looks must really differ, or the second template would say nothing new.
TEST(TableTemplates, NormalAndHighlightedLooksDiffer) {
  for (auto [a, b] : {std::pair{172, 175},
                      {173, 174},
                      {177, 178},
                      {179, 180},
                      {181, 182},
                      {183, 184},
                      {185, 186},
                      {187, 188},
                      {189, 190},
                      {198, 199}}) {
    tablelook::Pt m;
    const kelvora::DibImage& ta = *tablelook::Template(a);
    const kelvora::DibImage& tb = *tablelook::Template(b);
    // Both pictures of a pair have the same size, 39 x 15 for 172 and 175, so there is only one
    // position to try. The search must fail there even with the tolerance of 25 used for reading.
    EXPECT_FALSE(tablelook::FindIn(ta, tb, 0, 0, ta.Width() - 1, ta.Height() - 1, 25, m))
        << a << " and " << b;
  }
}

}  // namespace

#pragma once
// Shared set-up of the reading tests: a simulated desktop as the platform, fresh reader state
// and a temporary executable folder; helpers that draw glyphs and windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/sim/SimDesktop.h"
#include "screen/Capture.h"
#include "screen/GameScreen.h"
#include "screen/TextRecog.h"

namespace kelvora::reading_test {

class SimFixture : public ::testing::Test {
 protected:
  SimFixture() : platform_(desk_.AsPlatform()) {
    dir_ = std::filesystem::temp_directory_path() /
           ("kelvora_reading_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    {
      std::error_code ignored;  // a temporary folder left behind is harmless
      std::filesystem::remove_all(dir_, ignored);
    }
    std::filesystem::create_directories(dir_);
    desk_.SetExecutableDir(dir_.string() + "/");
    ResetScreenState();
    ResetLearningState();
    TheCaptureState().windowCapture.reset();
  }
  ~SimFixture() override {
    ResetScreenState();
    ResetLearningState();
    TheCaptureState().windowCapture.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  SimDesktop desk_;
  ScopedPlatform platform_;
  std::filesystem::path dir_;
};

// A picture of paper with ink where the art has '#'. All rows have the same length.
inline DibImagePtr GlyphPicture(const std::vector<std::string>& art, std::uint32_t ink,
                                std::uint32_t paper) {
  const auto h = static_cast<std::int32_t>(art.size());
  const auto w = static_cast<std::int32_t>(art.empty() ? 0 : art[0].size());
  DibImagePtr p = MakePicture(w, h);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x)
      p->WritePixel(
          x, h - 1 - y,
          art[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#' ? ink : paper);
  return p;
}

// Fills a picture with one colour.
inline void Fill(DibImage& p, std::uint32_t colour) {
  for (std::int32_t y = 0; y < p.Height(); ++y)
    for (std::int32_t x = 0; x < p.Width(); ++x) p.WritePixel(x, y, colour);
}

// Copies src into dst with src's top-left pixel at (x, y), both counted from the top.
inline void Paste(DibImage& dst, const DibImage& src, std::int32_t x, std::int32_t y) {
  for (std::int32_t r = 0; r < src.Height(); ++r) {
    for (std::int32_t c = 0; c < src.Width(); ++c) {
      const DibQuad q = src.ReadPixel(c, src.Height() - 1 - r);
      const std::uint32_t colour = Rgb(q.red, q.green, q.blue);
      dst.WritePixel(x + c, dst.Height() - 1 - (y + r), colour);
    }
  }
}

}  // namespace kelvora::reading_test

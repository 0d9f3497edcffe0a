// Runs the render demo on a virtual display and reads its screenshot back:
// the window, the GL context, the renderer, the UI and the PNG writer together.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/SmokeRun.h"
#include "support/TempDir.h"

namespace {

using engine::Texture2D;

// The colour shares run from 0 to 1, while the two means keep the 0 to 255 scale of the pixels.
// The shares need not add up to 1, because a pixel may match none of the colours.
struct PixelCounts {
  double green = 0, allyBlue = 0, enemyRed = 0, white = 0, black = 0;  // fractions of the image
  double meanRed = 0, meanGreen = 0;
};

// Sums over the RGBA bytes, four to a pixel, then divides every field by the number of pixels, so
// the image must not be empty. The colour tests compare channels with each other, which tolerates
// shading: (60, 140, 50) is green because 140 exceeds both 80 and 70.
PixelCounts Count(const Texture2D& image) {
  PixelCounts counts;
  const size_t pixels = size_t(image.width()) * size_t(image.height());
  for (size_t i = 0; i < pixels; ++i) {
    int r = image.pixels()[i * 4], g = image.pixels()[i * 4 + 1], b = image.pixels()[i * 4 + 2];
    counts.meanRed += r;
    counts.meanGreen += g;
    if (g > r + 20 && g > b + 20) counts.green += 1;
    if (b > 130 && b > r + 70 && b > g + 40) counts.allyBlue += 1;
    if (r > 130 && r > g + 80 && r > b + 80) counts.enemyRed += 1;
    if (r > 215 && g > 215 && b > 215) counts.white += 1;
    if (r < 10 && g < 10 && b < 10) counts.black += 1;
  }
  for (double* v : {&counts.green, &counts.allyBlue, &counts.enemyRed, &counts.white, &counts.black,
                    &counts.meanRed, &counts.meanGreen}) {
    *v /= static_cast<double>(pixels);
  }
  return counts;
}

class RenderDemoSmokeTest : public testing::Test {
 protected:
  // A build without the demo, or a machine without xvfb-run, skips the tests instead of failing
  // them.
  void SetUp() override {
#ifndef FOOTBALL_RENDER_DEMO
    GTEST_SKIP() << "built without the window (FOOTBALL_WINDOWED off or SDL2 missing)";
#else
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
#endif
  }

  // The demo's screenshot after a few frames on a virtual screen of its size.
  Texture2D Run(int width, int height, int league) {
#ifdef FOOTBALL_RENDER_DEMO
    std::filesystem::path shot = _dir.path() / ("demo" + std::to_string(league) + ".png");
    std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::string output;
    // With -a xvfb-run picks a free display number, so runs side by side do not collide. The
    // virtual screen gets the size of the window, at 24 bits of colour.
    int status = testing_support::RunLogged("xvfb-run -a -s '-screen 0 " + size + "x24' '" FOOTBALL_RENDER_DEMO
                                            "' --size " + size + " --frames 4 --league " + std::to_string(league) +
                                                " --screenshot '" + shot.string() + "'",
                                            _dir.path() / "demo.log", output);
    EXPECT_EQ(status, 0) << output;
    std::optional<Texture2D> image = testing_support::ReadImage(shot);
    EXPECT_TRUE(image) << "no readable screenshot; demo said:\n" << output;
    if (image) return *image;
#else
    (void)width, (void)height, (void)league;
#endif
    // Reached after a failure, which is already recorded: a function that returns a value cannot
    // use ASSERT. The single pixel fails the caller's size check and still gives Count something
    // to divide by.
    return Texture2D(1, 1);
  }

  testing_support::TempDir _dir;
};

TEST_F(RenderDemoSmokeTest, DrawsPitchTeamsAndLinesOnPhoneAndLargeWindows) {
  struct Case {
    int width, height;
  };
  // Shares of the image let one set of limits serve both sizes: 0.004 is about 2,074 pixels at
  // 540x960 and four times that at 1080x1920.
  for (Case c : {Case{540, 960}, Case{1080, 1920}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Texture2D image = Run(c.width, c.height, 0);
    ASSERT_EQ(image.width(), c.width);
    ASSERT_EQ(image.height(), c.height);
    PixelCounts counts = Count(image);
    EXPECT_GT(counts.green, 0.4) << "the pitch should fill most of the screen";
    EXPECT_GT(counts.allyBlue, 0.004) << "ally units";
    EXPECT_GT(counts.enemyRed, 0.002) << "enemy units";
    EXPECT_GT(counts.white, 0.01) << "pitch lines, goals, ball";
    EXPECT_LT(counts.black, 0.05) << "nothing should be left undrawn";
  }
}

TEST_F(RenderDemoSmokeTest, TextureOffsetShowsTheSecondPitchLook) {
  // The two runs differ only in the league, so a shift in the average red comes from the look it
  // selects.
  PixelCounts first = Count(Run(540, 960, 0));
  PixelCounts second = Count(Run(540, 960, 1));
  // The second look is a drier, yellower green.
  EXPECT_GT(second.meanRed - first.meanRed, 10.0);
  // The limit is below the 0.4 of the other test: more red narrows the lead of 20 that a pixel
  // needs to count as green.
  EXPECT_GT(second.green, 0.3);
}

}  // namespace

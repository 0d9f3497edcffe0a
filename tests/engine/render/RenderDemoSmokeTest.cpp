// Runs the render demo on a virtual display and reads its screenshot back:
// the window, the GL context, the renderer, the UI and the PNG writer together.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

#ifdef FOOTBALL_RENDER_DEMO
#include <stb_image.h>
#endif

namespace {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

struct PixelCounts {
  double green = 0, allyBlue = 0, enemyRed = 0, white = 0, black = 0;  // fractions of the image
  double meanRed = 0, meanGreen = 0;
};

PixelCounts Count(const Image& image) {
  PixelCounts counts;
  const size_t pixels = size_t(image.width) * size_t(image.height);
  for (size_t i = 0; i < pixels; ++i) {
    int r = image.rgb[i * 3], g = image.rgb[i * 3 + 1], b = image.rgb[i * 3 + 2];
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
  void SetUp() override {
#ifndef FOOTBALL_RENDER_DEMO
    GTEST_SKIP() << "built without the window (FOOTBALL_WINDOWED off or SDL2 missing)";
#else
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
#endif
  }

  // The demo's screenshot after a few frames on a virtual screen of its size.
  Image Run(int width, int height, int league) {
    Image image;
#ifdef FOOTBALL_RENDER_DEMO
    std::filesystem::path shot = _dir.path() / ("demo" + std::to_string(league) + ".png");
    std::filesystem::path log = _dir.path() / "demo.log";
    std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::string command = "xvfb-run -a -s '-screen 0 " + size + "x24' '" FOOTBALL_RENDER_DEMO "' --size " + size +
                          " --frames 4 --league " + std::to_string(league) + " --screenshot '" + shot.string() +
                          "' > '" + log.string() + "' 2>&1";
    int status = std::system(command.c_str());
    std::stringstream output;
    output << std::ifstream(log).rdbuf();
    EXPECT_EQ(status, 0) << output.str();
    int channels = 0;
    uint8_t* data = stbi_load(shot.c_str(), &image.width, &image.height, &channels, 3);
    EXPECT_NE(data, nullptr) << "no readable screenshot; demo said:\n" << output.str();
    if (data) {
      image.rgb.assign(data, data + size_t(image.width) * size_t(image.height) * 3);
      stbi_image_free(data);
    }
#else
    (void)width, (void)height, (void)league;
#endif
    return image;
  }

  testing_support::TempDir _dir;
};

TEST_F(RenderDemoSmokeTest, DrawsPitchTeamsAndLinesOnPhoneAndLargeWindows) {
  struct Case {
    int width, height;
  };
  for (Case c : {Case{540, 960}, Case{1080, 1920}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Image image = Run(c.width, c.height, 0);
    ASSERT_EQ(image.width, c.width);
    ASSERT_EQ(image.height, c.height);
    PixelCounts counts = Count(image);
    EXPECT_GT(counts.green, 0.4) << "the pitch should fill most of the screen";
    EXPECT_GT(counts.allyBlue, 0.004) << "ally units";
    EXPECT_GT(counts.enemyRed, 0.002) << "enemy units";
    EXPECT_GT(counts.white, 0.01) << "pitch lines, goals, ball";
    EXPECT_LT(counts.black, 0.05) << "nothing should be left undrawn";
  }
}

TEST_F(RenderDemoSmokeTest, TextureOffsetShowsTheSecondPitchLook) {
  PixelCounts first = Count(Run(540, 960, 0));
  PixelCounts second = Count(Run(540, 960, 1));
  // The second look is a drier, yellower green.
  EXPECT_GT(second.meanRed - first.meanRed, 10.0);
  EXPECT_GT(second.green, 0.3);
}

}  // namespace

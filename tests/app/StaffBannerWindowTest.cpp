// The staff-build banner as a player would see it in the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/SmokeRun.h"
#include "support/TempDir.h"

namespace {

// Share of the pixels of the window's bottom strip (where the banner sits) that are the banner's red.
double RedShareOfBottomStrip(const engine::Texture2D& image) {
  const int w = image.width(), h = image.height();
  int red = 0, all = 0;
  // The strip is a fiftieth of the height: 960 rows give 960 / 50 = 19, so y runs from 941 to 959.
  // The image must be at least 50 rows high, or no pixel is counted and the share has no divisor.
  for (int y = h - h / 50; y < h; ++y) {  // rows top-down, so the last ones are the bottom
    for (int x = 0; x < w; x += 3) {
      const uint8_t* p = &image.pixels()[(size_t(y) * size_t(w) + size_t(x)) * 4];
      // All three channels decide: (200, 30, 30) counts as red, while white fails because its
      // green and blue are not below 90.
      red += p[0] > 120 && p[1] < 90 && p[2] < 90 ? 1 : 0;
      ++all;
    }
  }
  return static_cast<double>(red) / all;
}

TEST(StaffBannerWindowTest, TheBannerShowsOnAStoreInstallExactlyWhenEnforced) {
#ifndef FOOTBALL_GAME_WINDOWED
  GTEST_SKIP() << "built without the window";
#else
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  for (bool enforce : {true, false}) {
    SCOPED_TRACE(enforce ? "enforced" : "not enforced");
    testing_support::TempDir dir;
    const std::filesystem::path resources = dir.path() / "resources";
    // The setting is changed in a copy, so the source tree stays as it is and each pass starts
    // from the shipped resources.
    std::filesystem::copy(FOOTBALL_SOURCE_DIR "/resources", resources, std::filesystem::copy_options::recursive);
    // The temporary stream closes at the end of the statement, so the settings are on disk before
    // the game is launched.
    std::ofstream(resources / "IsVantorer/IsVantorerSettings.json")
        << "{\"EnforceAndroid\": " << (enforce ? "true" : "false") << "}\n";
    const std::filesystem::path shot = dir.path() / "shot.png";
    std::string output;
    ASSERT_EQ(testing_support::RunLogged("xvfb-run -a -s '-screen 0 540x960x24' '" FOOTBALL_GAME
                                         "' --install-mode store --window 540x960 --frames 10 --screenshot '" +
                                             shot.string() + "' --resources '" + resources.string() +
                                             "' --data-dir '" + (dir.path() / "data").string() + "'",
                                         dir.path() / "game.log", output),
              0)
        << output;
    std::optional<engine::Texture2D> image = testing_support::ReadImage(shot);
    ASSERT_TRUE(image) << output;
    // The limits lie far apart on purpose of the check: a share of 0.3 would fail in either pass.
    const double red = RedShareOfBottomStrip(*image);
    if (enforce) {
      EXPECT_GT(red, 0.5) << "the banner is drawn over the game";
    } else {
      EXPECT_LT(red, 0.1) << "no banner";
    }
  }
#endif
}

}  // namespace

// Plays the game in a window on a virtual display: a headless match first
// earns the coins, then the bot buys, drags, starts the next match in the
// window, and the screenshot at its result screen is read back.
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>

#include "support/SmokeRun.h"
#include "support/TempDir.h"

namespace {

using engine::Texture2D;

// Fractions of a band of the image (rows from the top, as fractions) whose pixels pass `test`.
template <class Test>
double Fraction(const Texture2D& image, double top, double bottom, double left, double right, Test test) {
  int y0 = static_cast<int>(top * image.height()), y1 = static_cast<int>(bottom * image.height());
  int x0 = static_cast<int>(left * image.width()), x1 = static_cast<int>(right * image.width());
  double hits = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = &image.pixels()[(size_t(y) * size_t(image.width()) + size_t(x)) * 4];
      hits += test(p[0], p[1], p[2]) ? 1 : 0;
    }
  }
  return hits / (double(y1 - y0) * double(x1 - x0));
}

bool Grass(int r, int g, int b) { return g > r + 20 && g > b + 20 && g > 90; }
bool Dark(int r, int g, int b) { return r < 90 && g < 90 && b < 90; }
bool Black(int r, int g, int b) { return r < 8 && g < 8 && b < 8; }
bool TitleColour(int r, int g, int b) { return r > 200 && b < 130 && (g > 150 || g < 130); }  // yellow or red

class WindowedGameSmokeTest : public testing::Test {
 protected:
  void SetUp() override {
#ifndef FOOTBALL_GAME_WINDOWED
    GTEST_SKIP() << "built without the window (FOOTBALL_WINDOWED off or SDL2 missing)";
#else
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
#endif
  }

  // Runs the game with `args` as a store install on the test's data folder;
  // returns its exit status and output.
  int Run(const std::string& prefix, const std::string& args, std::string& output) {
#ifdef FOOTBALL_GAME_WINDOWED
    return testing_support::RunLogged(
        prefix + "'" FOOTBALL_GAME "' " + args + " --install-mode store --data-dir '" +
            (_dir.path() / "data").string() + "'",
        _dir.path() / "game.log", output);
#else
    (void)prefix, (void)args, (void)output;
    return -1;
#endif
  }

  testing_support::TempDir _dir;
};

TEST_F(WindowedGameSmokeTest, BotBuysPlaysAndTheResultScreenShowsOverThePitch) {
  std::string output;
  ASSERT_EQ(Run("", "--headless --matches 1 --seed 2", output), 0) << output;

  std::filesystem::path shot = _dir.path() / "result.png";
  ASSERT_EQ(Run("xvfb-run -a -s '-screen 0 540x960x24' ", "--autoplay --seed 2 --at-result --screenshot '" +
                                                              shot.string() + "'",
                output),
            0)
      << output;
  std::smatch result;
  ASSERT_TRUE(std::regex_search(output, result, std::regex(R"(result: (won|lost) \d+-\d+, balance \d+, own units (\d+))")))
      << output;
  EXPECT_GE(std::stoi(result[2]), 2) << "the bot should have bought a unit with the first match's coins";

  std::optional<Texture2D> shown = testing_support::ReadImage(shot);
  ASSERT_TRUE(shown) << output;
  const Texture2D& image = *shown;
  ASSERT_EQ(image.width(), 540) << output;
  ASSERT_EQ(image.height(), 960);
  // The result panel covers the middle; the pitch shows below it.
  EXPECT_GT(Fraction(image, 0.32, 0.62, 0.15, 0.85, Dark), 0.5) << "result panel";
  EXPECT_GT(Fraction(image, 0.32, 0.42, 0.15, 0.85, TitleColour), 0.01) << "the win or lose title";
  EXPECT_GT(Fraction(image, 0.68, 0.88, 0.1, 0.9, Grass), 0.6) << "the pitch";
  EXPECT_LT(Fraction(image, 0, 1, 0, 1, Black), 0.02) << "nothing should be left undrawn";
}

// Pinned to fewer CPUs than the machine has, the software GL driver is told
// to start that many rasteriser threads, not one per CPU of the machine.
TEST_F(WindowedGameSmokeTest, PinnedToOneCpuTheSoftwareDriverRunsOneThread) {
  if (std::system("command -v taskset > /dev/null 2>&1") != 0) GTEST_SKIP() << "taskset is not installed";
  if (sysconf(_SC_NPROCESSORS_ONLN) < 2) GTEST_SKIP() << "a machine of one CPU";
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
  int cpu = 0;
  while (cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &allowed)) ++cpu;
  std::string output;
  std::filesystem::path shot = _dir.path() / "home.png";
  ASSERT_EQ(Run("taskset -c " + std::to_string(cpu) + " env -u LP_NUM_THREADS xvfb-run -a -s '-screen 0 540x960x24' ",
                "--log-level log --frames 2 --screenshot '" + shot.string() + "'", output),
            0)
      << output;
  if (output.find("on llvmpipe") == std::string::npos) GTEST_SKIP() << "not the software GL driver";
  EXPECT_NE(output.find("the software GL driver runs 1 rasteriser threads"), std::string::npos) << output;
}

}  // namespace

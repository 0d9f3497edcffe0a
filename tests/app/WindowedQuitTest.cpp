// Quitting the windowed game from the keyboard, on a virtual display: the test
// program runs itself again under xvfb-run, where the child test drives the
// window with SDL key events.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/SmokeRun.h"
#include "support/StoreFile.h"
#include "support/TempDir.h"

#ifdef FOOTBALL_GAME
#include <SDL.h>

#include "app/football/GameOptions.h"
#include "app/football/WindowedGame.h"
#include "engine/core/Application.h"
#include "sdk/data/DataCache.h"
#endif

namespace {

// Serves two ends: being set marks the process as the child, and its value is the child's data
// folder. In an ordinary run it is unset and the child test skips itself.
constexpr const char* kChildFolder = "FOOTBALL_QUIT_CHILD_DIR";

#ifdef FOOTBALL_GAME

// The modifier travels in the event itself, since pushing an event does not change SDL's own
// keyboard state.
void Key(uint32_t type, SDL_Keycode key, uint16_t mod) {
  SDL_Event event{};
  event.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  event.key.keysym.mod = mod;
  SDL_PushEvent(&event);
}

// Escape leaves the game running; Ctrl+Q quits it, and what changed is saved.
TEST(WindowedQuitChild, EscapeIsIgnoredAndCtrlQQuits) {
  const char* folder = std::getenv(kChildFolder);
  if (!folder) GTEST_SKIP() << "runs as the child of WindowedQuitTest";
  GameOptions options;
  options.dataDir = folder;
  options.installMode = engine::InstallMode::Store;
  int last = -1;
  bool gaveUp = false;
  RunWindowed(options, [&](int frame) {
    last = frame;
    // Escape goes down and up by frame 6, which leaves until frame 15 for a wrong quit to show. In
    // that case `last` stays below 15.
    if (frame == 5) Key(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_NONE);
    if (frame == 6) Key(SDL_KEYUP, SDLK_ESCAPE, KMOD_NONE);
    if (frame == 15) {
      // Changed in the very frame that asks to quit, so the check after the run shows that even a
      // late change reaches the store.
      sdk::DataCache::SetInt("coins", 77);
      Key(SDL_KEYDOWN, SDLK_q, KMOD_LCTRL);
    }
    if (frame == 120) {
      gaveUp = true;
      engine::Application::Quit();
    }
  });
  EXPECT_FALSE(gaveUp) << "Ctrl+Q did not quit";
  EXPECT_GE(last, 15) << "quit before Ctrl+Q";
  EXPECT_EQ(testing_support::ReadStoredValue(folder, "coins"), "77");
}

#endif

TEST(WindowedQuitTest, CtrlQQuitsTheWindowAndEscapeDoesNot) {
#ifndef FOOTBALL_GAME
  GTEST_SKIP() << "built without the window";
#else
  if (std::getenv(kChildFolder)) GTEST_SKIP() << "the child runs the window test only";
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  testing_support::TempDir dir;
  std::string output;
  // The path names this process by its id because /proc/self would mean whichever process opens
  // it, here `env`.
  int status = testing_support::RunLogged(
      "xvfb-run -a -s '-screen 0 540x960x24' env " + std::string(kChildFolder) + "='" + (dir.path() / "data").string() +
          "' /proc/" + std::to_string(getpid()) + "/exe --gtest_filter='WindowedQuitChild.*'",
      dir.path() / "child.log", output);
  EXPECT_EQ(status, 0) << output;
  // gtest also exits with 0 when the child test was skipped or the filter matched nothing, so the
  // count of passed tests is checked as well.
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
#endif
}

}  // namespace

// The football game: windowed when there is a display, headless with
// --headless (or without a display), where the autoplay bot plays.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "GameOptions.h"
#include "HeadlessGame.h"
#include "engine/core/LoadError.h"

#ifdef FOOTBALL_HAS_WINDOW
#include "WindowedGame.h"
#include "engine/render/DisplayError.h"
#endif

int main(int argc, char** argv) {
  // A bad command line exits with 2; anything that stops the start, such as
  // a resource file that cannot be used, with 1.
  GameOptions options;
  try {
    options = GameOptions::Parse(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "football: %s\n", e.what());
    return 2;
  }
  if (options.help) {
    std::fputs(GameOptions::Usage(), stdout);
    return 0;
  }
  try {
#ifdef FOOTBALL_HAS_WINDOW
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    bool hasDisplay = (display && *display) || (wayland && *wayland);
    if (!options.headless && hasDisplay) {
      try {
        return RunWindowed(options);
      } catch (const engine::DisplayError& e) {
        std::fprintf(stderr, "football: %s; playing headless\n", e.what());
      }
    }
#endif
    return RunHeadless(options);
  } catch (const engine::LoadError& e) {
    std::fprintf(stderr, "football: cannot load the game: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "football: %s\n", e.what());
    return 1;
  }
}

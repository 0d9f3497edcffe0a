// The football game: windowed, or headless with --headless, where the
// autoplay bot plays. It never falls back to the bot on a player's save.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "GameOptions.h"
#include "GameSession.h"
#include "HeadlessGame.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/LoadError.h"

#ifdef FOOTBALL_HAS_WINDOW
#include "WindowedGame.h"
#include "engine/render/DisplayError.h"
#endif

namespace {

constexpr int kLoadFailed = 1;
constexpr int kBadCommandLine = 2;

// This program as a command that runs it from here: "football" alone is not
// on the PATH after a build.
std::string g_command = "football";

int NoWindow(const std::string& why) {
  std::fprintf(stderr, "football: %s; to let the bot play with no window, run: %s --headless\n", why.c_str(),
               g_command.c_str());
  return kLoadFailed;
}

int RunGame(const GameOptions& options) {
  GameSession::CheckCommandLine(options);
  if (options.headless) return RunHeadless(options);
#ifdef FOOTBALL_HAS_WINDOW
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!(display && *display) && !(wayland && *wayland)) return NoWindow("no display (DISPLAY and WAYLAND_DISPLAY are unset)");
  try {
    return RunWindowed(options);
  } catch (const engine::DisplayError& e) {
    return NoWindow(e.what());
  }
#else
  return NoWindow("this build has no window");
#endif
}

}  // namespace

int main(int argc, char** argv) {
  std::error_code noLink;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", noLink);
  if (!noLink) g_command = "'" + self.string() + "'";
  GameOptions options;
  try {
    options = GameOptions::Parse(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "football: %s\n", e.what());
    return kBadCommandLine;
  }
  if (options.help) {
    std::fputs(GameOptions::Usage(), stdout);
    return 0;
  }
  engine::Debug::SetStderrLevel(options.logLevel);
  try {
    engine::Application::QuitOnSignals();
    return RunGame(options);
  } catch (const std::invalid_argument& e) {
    // Flags checked once the install is known (--console on a store install).
    std::fprintf(stderr, "football: %s\n", e.what());
    return kBadCommandLine;
  } catch (const engine::LoadError& e) {
    std::fprintf(stderr, "football: cannot load the game: %s\n", e.what());
    return kLoadFailed;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "football: %s\n", e.what());
    return kLoadFailed;
  }
}

/*
 * Runs the game in a window: it connects window events, renderer, UI painter and console to a
 * GameSession and then hands control to the runner. The work around a frame sits in callbacks, of
 * which onFrameDrawn notices the end of a match, prints the result, collects frame times and takes
 * the screenshot. The window, renderer and ImGui layer are created before the session, so they
 * outlive it. Several callbacks hold references to locals of RunWindowed and are valid only until
 * it returns.
 */
#include "WindowedGame.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "AutoplayBot.h"
#include "GameSession.h"
#include "app/football/look/FootballLook.h"
#include "engine/console/Console.h"
#include "engine/core/Application.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/UiPainter.h"
#include "engine/render/Window.h"
#include "engine/render/WindowedRunner.h"
#include "game/ball/GoalManager.h"
#include "game/flow/CoinManager.h"
#include "game/flow/GameManager.h"
#include "game/units/PlayerBehaviour.h"

namespace {

int OwnUnits(const engine::Scene& scene) {
  auto units = scene.FindObjectsOfType<game::PlayerBehaviour>();
  return static_cast<int>(std::count_if(units.begin(), units.end(), [](const game::PlayerBehaviour* unit) {
    return unit->CurrentTeam() == game::Team::ALLY;
  }));
}

// Milliseconds at a fraction (0.5: the median) of the sorted times.
double Percentile(std::vector<double>& seconds, double fraction) {
  // Sorts the caller's vector in place, so a second call on it finds it already in order.
  std::sort(seconds.begin(), seconds.end());
  // The index is rounded down: with 10 times, 0.5 gives index 4 and 0.99 gives index 8, not the
  // largest. The vector must not be empty, as size() - 1 would wrap around; PrintFrameTimes
  // returns early for that, and AddPasses creates a list only together with its first time.
  return seconds[static_cast<size_t>(fraction * double(seconds.size() - 1))] * 1000;
}

// The whole frames first, then the passes of the frames that were split.
void PrintFrameTimes(std::vector<double> seconds, std::vector<std::pair<const char*, std::vector<double>>> passes) {
  // Without any whole frames the pass times are not printed either.
  if (seconds.empty()) {
    std::printf("frame times: no match frames\n");
    return;
  }
  std::printf("frame times over %zu match frames: median %.2f ms, p99 %.2f ms\n", seconds.size(),
              Percentile(seconds, 0.5), Percentile(seconds, 0.99));
  if (passes.empty()) return;
  std::printf("by pass over %zu other frames, each pass finished before the next (median / p99 ms):",
              passes.front().second.size());
  for (auto& [name, times] : passes) std::printf(" %s %.2f / %.2f", name, Percentile(times, 0.5), Percentile(times, 0.99));
  std::printf("\n");
}

void AddPasses(const engine::PassTimer& timer, std::vector<std::pair<const char*, std::vector<double>>>& passes) {
  for (const auto& [name, seconds] : timer.passes()) {
    auto it = std::find_if(passes.begin(), passes.end(), [name = name](const auto& p) { return p.first == name; });
    // A pass seen for the first time goes to the end, so the passes are printed in the order they
    // first appeared.
    if (it == passes.end()) it = passes.insert(passes.end(), {name, {}});
    it->second.push_back(seconds);
  }
}

// The backquote key and a two-finger long press reach the console.
void FeedConsole(const SDL_Event& event) {
  engine::Console& console = engine::Console::Instance();
  // Key repeats are ignored, so holding the key down toggles the console once.
  if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_BACKQUOTE && !event.key.repeat) console.OnToggleKey();
  if (event.type == SDL_FINGERDOWN || event.type == SDL_FINGERUP) {
    console.SetTouchFingers(SDL_GetNumTouchFingers(event.tfinger.touchId));
  }
}

}  // namespace

int RunWindowed(const GameOptions& options, const std::function<void(int frame)>& afterFrame) {
  engine::Window window({"Football", options.windowWidth, options.windowHeight, true});
  window.onFocusChanged = [](bool focused) { engine::Application::NotifyFocus(focused); };
  window.onCloseRequested = [] { engine::Application::Quit(); };
  engine::Renderer renderer;
  FootballLook::Register(renderer);
  engine::ImGuiLayer ui(window);
  window.AddEventListener([&ui](const SDL_Event& event) { ui.ProcessEvent(event); });
  // Ctrl+Q quits as closing the window does; Escape is left alone, so a stray key loses no match.
  window.AddEventListener([](const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_q && (event.key.keysym.mod & KMOD_CTRL)) {
      engine::Application::Quit();
    }
  });
  window.AddEventListener(FeedConsole);

  GameSession session(options);
  engine::Scene& scene = session.engine().scene();
  // --at-result needs the bot too, as otherwise nobody would play the match up to its result.
  if (options.autoplay || options.atResult) scene.CreateGameObject("Autoplay").AddComponent<AutoplayBot>(options.seed);
  engine::WindowedRunner runner(session.engine(), window, renderer, ui);
  engine::UiPainter painter;
  FootballLook::RegisterSprites(painter);
  // The open console hides the game, which goes on running undrawn.
  runner.sceneCovered = [] { return engine::Console::Instance().coversScreen(); };
  runner.onDrawUi = [&scene, &ui, &painter] {
    engine::Console& console = engine::Console::Instance();
    // The game's screens are skipped while the console covers them; the console itself gets its
    // draw call every time.
    if (!console.coversScreen()) painter.Draw(scene, ui.largeFont());
    console.Draw();
  };
  bool capture = !options.screenshot.empty();
  // A fixed step ties game time to the frame number: frame 600 is 10 s into the run however fast
  // the machine draws.
  if (capture) runner.SetFixedDelta(1.0f / 60.0f);

  game::GameManager& root = session.root();
  bool wasRunning = false;
  std::vector<double> matchFrameSeconds;
  std::vector<std::pair<const char*, std::vector<double>>> matchPasses;
  runner.SplitPasses(options.frameTimes);
  runner.onFrameDrawn = [&](int frame) {
    // The runner's last frame time is the previous frame's: count it while that one was in a match.
    if (wasRunning && frame > 0) {
      if (runner.lastFrameSplit()) {
        AddPasses(runner.passTimer(), matchPasses);
      } else {
        matchFrameSeconds.push_back(runner.lastFrameSeconds());
      }
    }
    // A result is the frame where GameStarted has dropped and players cannot be placed yet. After
    // a restart they can, so nothing is printed.
    bool result = wasRunning && !root.GameStarted && !root.CanPlacePlayers;  // not a restart
    if (result) {
      engine::Vector2 score = root.GoalManager()->Result();
      std::printf("result: %s %d-%d, balance %d, own units %d\n", score.x > score.y ? "won" : "lost",
                  static_cast<int>(score.x), static_cast<int>(score.y), root.CoinManager()->CurrentCoins(),
                  OwnUnits(scene));
      std::fflush(stdout);
    }
    // Updated only after both uses above, which need the value of the frame before.
    wasRunning = root.GameStarted;
    if (afterFrame) afterFrame(frame);
    if (!capture) return;
    // The frame number starts at 0, so --frames 1 captures at frame 0. The result trigger holds
    // for a single frame, since wasRunning is false in the next one.
    if ((options.atResult && result) || (options.frames > 0 && frame + 1 == options.frames)) {
      engine::Screenshot::Capture(window.drawableWidth(), window.drawableHeight(), options.screenshot);
      std::printf("screenshot %s (%dx%d) after %d frames\n", options.screenshot.string().c_str(),
                  window.drawableWidth(), window.drawableHeight(), frame + 1);
      engine::Application::Quit();
    }
  };
  // The frame count is passed on only for a capture by --frames alone. With --at-result the run
  // ends through the Quit in the callback, and without a screenshot --frames has no effect on the
  // run.
  runner.Run(capture && !options.atResult ? options.frames : 0);
  if (options.frameTimes) {
    PrintFrameTimes(std::move(matchFrameSeconds), std::move(matchPasses));
    std::printf("3D scene drawn at %.0f%% of the window's width and height at the end\n",
                renderer.resolutionScale() * 100);
  }
  return 0;
}

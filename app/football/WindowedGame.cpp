#include "WindowedGame.h"

#include <cstdio>

#include "AutoplayBot.h"
#include "GameSession.h"
#include "engine/core/Application.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"
#include "engine/render/WindowedRunner.h"
#include "game/flow/GameManager.h"

int RunWindowed(const GameOptions& options) {
  engine::Window window({"Football", options.windowWidth, options.windowHeight, true});
  window.onFocusChanged = [](bool focused) { engine::Application::NotifyFocus(focused); };
  window.onCloseRequested = [] { engine::Application::Quit(); };
  engine::Renderer renderer;
  engine::ImGuiLayer ui(window);
  window.AddEventListener([&ui](const SDL_Event& event) { ui.ProcessEvent(event); });

  GameSession session(options);
  if (options.autoplay || options.atResult) {
    session.engine().scene().CreateGameObject("Autoplay").AddComponent<AutoplayBot>(options.seed);
  }
  engine::WindowedRunner runner(session.engine(), window, renderer, ui);
  bool capture = !options.screenshot.empty();
  if (capture) runner.SetFixedDelta(1.0f / 60.0f);
  bool sawMatch = false;
  runner.onFrameDrawn = [&](int frame) {
    if (!capture) return;
    game::GameManager* root = game::GameManager::Instance();
    sawMatch |= root && root->GameStarted;
    bool atResult = options.atResult && sawMatch && root && !root->GameStarted && !root->CanPlacePlayers;
    if (atResult || (options.frames > 0 && frame + 1 == options.frames)) {
      engine::Screenshot::Capture(window.drawableWidth(), window.drawableHeight(), options.screenshot);
      std::printf("screenshot %s (%dx%d) after %d frames\n", options.screenshot.string().c_str(),
                  window.drawableWidth(), window.drawableHeight(), frame + 1);
      engine::Application::Quit();
    }
  };
  runner.Run(capture && !options.atResult ? options.frames : 0);
  return 0;
}

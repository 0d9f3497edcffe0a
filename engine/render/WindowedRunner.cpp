#include "engine/render/WindowedRunner.h"

#include <chrono>
#include <optional>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace engine {

WindowedRunner::WindowedRunner(Engine& engine, Window& window, Renderer& renderer, ImGuiLayer& ui)
    : _engine(engine), _window(window), _renderer(renderer), _ui(ui) {}

int WindowedRunner::Run(int maxFrames) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point last = Clock::now();
  int frames = 0;
  std::optional<bool> vsync;
  while ((maxFrames <= 0 || frames < maxFrames) && !Application::isQuitRequested()) {
    _window.PollEvents();
    if (Application::isQuitRequested()) break;
    Clock::time_point now = Clock::now();
    float real = std::chrono::duration<float>(now - last).count();
    last = now;
    float delta = _fixedDelta > 0 ? _fixedDelta : real;
    _engine.Step(delta, delta);

    int width = _window.drawableWidth(), height = _window.drawableHeight();
    if (width > 0 && height > 0) {  // zero while minimised
      _camera.aspect = static_cast<float>(width) / static_cast<float>(height);
      _renderer.Render(_engine.scene(), _camera.ViewMatrix(), _camera.ProjectionMatrix(), width, height);
      _ui.BeginFrame();
      if (onDrawUi) onDrawUi();
      _ui.EndFrame();
      if (onFrameDrawn) onFrameDrawn(frames);
      _window.SwapBuffers();
    }
    ++frames;
    int target = Application::targetFrameRate();
    if (vsync != (target <= 0)) {
      vsync = target <= 0;
      _window.SetVsync(*vsync);
    }
    _pacer.Wait(target);
  }
  return frames;
}

}  // namespace engine

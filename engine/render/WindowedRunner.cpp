/*
 * Runs the game loop in a window: each pass polls events, steps the engine, draws the scene and
 * then the UI, swaps the buffers and paces itself. Mouse and touch events become pointer calls
 * while the events are polled, so input arrives before the step of the same frame. The time spent
 * on a frame sets the resolution scale of later ones, except on frames whose passes are timed
 * separately.
 */
#include "engine/render/WindowedRunner.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "engine/core/Application.h"
#include "engine/core/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/PointerSource.h"
#include "engine/render/Gl.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace engine {

// The listener holds `this` and Window has no call to remove it, so the runner must outlive the
// window's last PollEvents.
WindowedRunner::WindowedRunner(Engine& engine, Window& window, Renderer& renderer, ImGuiLayer& ui)
    : _engine(engine), _window(window), _renderer(renderer), _ui(ui) {
  _window.AddEventListener([this](const SDL_Event& event) { FeedPointer(event); });
}

void WindowedRunner::FeedPointer(const SDL_Event& event) {
  // Window coordinates (top-left origin) to Screen pixels (bottom-left origin).
  auto toScreen = [this](float x, float y) {
    // With a 540 × 960 window drawn at 1080 × 1920, a click at (100, 200) becomes (200, 1520). The
    // max keeps a zero-sized window from dividing by zero.
    float sx = static_cast<float>(_window.drawableWidth()) / static_cast<float>(std::max(1, _window.width()));
    float sy = static_cast<float>(_window.drawableHeight()) / static_cast<float>(std::max(1, _window.height()));
    return Vector2(x * sx, static_cast<float>(_window.drawableHeight()) - y * sy);
  };
  auto fromTouch = [this](float x, float y) {  // touch positions are 0..1 of the window
    return Vector2(x * static_cast<float>(_window.drawableWidth()),
                   (1 - y) * static_cast<float>(_window.drawableHeight()));
  };
  PointerSource& pointer = Input::pointer();
  switch (event.type) {
    // SDL also reports touches as mouse events marked SDL_TOUCH_MOUSEID; they are skipped here
    // because the finger events below already carry them.
    case SDL_MOUSEBUTTONDOWN:
      // A press on a developer panel belongs to the panel.
      if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID &&
          !ImGui::GetIO().WantCaptureMouse) {
        pointer.Press(toScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
      }
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which != SDL_TOUCH_MOUSEID) {
        pointer.Move(toScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
      }
      break;
    // Not held back by WantCaptureMouse as the press is: a drag begun in the game must still end
    // when let go over a panel.
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) pointer.Release();
      break;
    case SDL_FINGERDOWN:
      if (event.tfinger.fingerId == 0) pointer.Press(fromTouch(event.tfinger.x, event.tfinger.y));
      break;
    case SDL_FINGERMOTION:
      if (event.tfinger.fingerId == 0) pointer.Move(fromTouch(event.tfinger.x, event.tfinger.y));
      break;
    case SDL_FINGERUP:
      if (event.tfinger.fingerId == 0) pointer.Release();
      break;
    default:
      break;
  }
}

// Clearing the flag makes the next frame Run starts a split one when `on` is true.
void WindowedRunner::SplitPasses(bool on) {
  _splitPasses = on;
  _splitThisFrame = false;
}

void WindowedRunner::MarkPass(const char* name, bool finishGl) {
  if (_splitThisFrame) _passTimer.Mark(name, finishGl);
}

// The UI is drawn in all three cases, so a covered scene or a missing camera still leaves menus
// usable.
void WindowedRunner::DrawFrame(int width, int height) {
  if (sceneCovered && sceneCovered()) {
    _renderer.Clear(width, height);
  } else if (Camera* camera = Camera::main()) {
    _renderer.Render(_engine.scene(), Matrix4::FromArray(camera->viewMatrix().data()),
                     Matrix4::FromArray(camera->projectionMatrix().data()), width, height);
  } else {
    if (!_reportedNoCamera) Debug::LogWarning("render: no camera tagged \"MainCamera\", the scene is not drawn");
    _reportedNoCamera = true;
    _renderer.Clear(width, height);
  }
  _ui.BeginFrame();
  if (onDrawUi) onDrawUi();
  _ui.EndFrame();
  MarkPass("ui");
}

// Zero or a negative `maxFrames` runs until quit. Returns the frames completed; one cut short by a
// quit during polling is not counted.
int WindowedRunner::Run(int maxFrames) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point last = Clock::now();
  int frames = 0;
  std::optional<bool> vsync;
  while ((maxFrames <= 0 || frames < maxFrames) && !Application::isQuitRequested()) {
    Clock::time_point frameStart = Clock::now();
    // While splitting is on, every other frame is split, so the ones between still feed the
    // scaler.
    _splitThisFrame = _splitPasses && !_splitThisFrame;
    _renderer.SetPassTimer(_splitThisFrame ? &_passTimer : nullptr);
    if (_splitThisFrame) _passTimer.BeginFrame();
    // Read once for the whole pass: a resize handled by PollEvents below reaches the drawing in
    // the next frame.
    int width = _window.drawableWidth(), height = _window.drawableHeight();
    if (width > 0 && height > 0) Screen::SetResolution(width, height);  // zero while minimised
    _window.PollEvents();
    Application::PollQuitSignal();
    if (Application::isQuitRequested()) break;
    Clock::time_point now = Clock::now();
    float real = std::chrono::duration<float>(now - last).count();
    last = now;
    float delta = _fixedDelta > 0 ? _fixedDelta : real;
    _engine.Step(delta, delta);
    MarkPass("update", false);

    double workSeconds = 0;
    if (width > 0 && height > 0) {
      DrawFrame(width, height);
      // The scaler judges the drawing itself: the driver may still be at it
      // (a software one draws at the swap), and the swap may wait for the display.
      if (!_splitThisFrame) glFinish();
      // Includes polling and the step, but not the swap.
      workSeconds = std::chrono::duration<double>(Clock::now() - frameStart).count();
      // Called before the swap, while the framebuffer still holds the picture for a capture.
      if (onFrameDrawn) onFrameDrawn(frames);
      _window.SwapBuffers();
      MarkPass("swap", false);
    }
    _lastFrameSeconds = std::chrono::duration<double>(Clock::now() - frameStart).count();
    _lastFrameSplit = _splitThisFrame;
    ++frames;
    int target = Application::targetFrameRate();
    if (!_lastFrameSplit && width > 0 && height > 0) {  // a split frame waits on the driver between passes
      // The budget is 1/30 s at a target of 30, and 1/60 s when no target is set. Undrawn frames
      // are left out, as their zero work would pass for speed.
      _scaler.AddFrame(workSeconds, 1.0 / (target > 0 ? target : 60));
      _renderer.SetResolutionScale(_scaler.scale());
    }
    // The empty optional differs from either value, so the first frame always sets vsync; later
    // ones do so only on a change.
    if (vsync != (target <= 0)) {
      vsync = target <= 0;
      _window.SetVsync(*vsync);
    }
    // A fixed delta skips the pacing, since game time then no longer follows the clock.
    if (_fixedDelta <= 0) _pacer.Wait(target);
  }
  return frames;
}

}  // namespace engine

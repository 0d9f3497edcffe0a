#pragma once

#include <functional>

#include "engine/core/ResolutionScaler.h"
#include "engine/render/FramePacer.h"
#include "engine/render/PassTimer.h"

union SDL_Event;

namespace engine {

class Engine;
class ImGuiLayer;
class Renderer;
class Window;

// The windowed frame loop: window events (mouse and touch go to
// Input::pointer()), one engine frame, the scene through Camera::main(), the
// screen UI, swap, then wait for the target frame rate
// (Application::targetFrameRate; vsync when none is set). Screen follows the
// window's drawable size. The 3D scene's resolution follows each frame's work up
// to its swap (see ResolutionScaler); the screen UI is always drawn at full size.
class WindowedRunner {
 public:
  WindowedRunner(Engine& engine, Window& window, Renderer& renderer, ImGuiLayer& ui);

  // Steps the engine by this much game and real time per frame instead of the
  // clock, so that a run draws the same frames on any machine; such a run is
  // not held to the frame rate either, it goes as fast as it draws. 0: the clock.
  void SetFixedDelta(float seconds) { _fixedDelta = seconds; }

  // Seconds the last frame took from its events to its swap, without the
  // wait for the frame rate.
  double lastFrameSeconds() const { return _lastFrameSeconds; }

  // Splits every other frame by pass ("update", the renderer's passes, "ui",
  // "swap"); the frames between keep their plain timing.
  void SplitPasses(bool on);
  // Whether the last frame was split, and its passes when it was.
  bool lastFrameSplit() const { return _lastFrameSplit; }
  const PassTimer& passTimer() const { return _passTimer; }

  // Between ImGui's frame begin and end.
  std::function<void()> onDrawUi;
  // True while the screen UI covers the whole window (a developer page): the
  // 3D scene behind it is then not drawn, only cleared.
  std::function<bool()> sceneCovered;
  // After everything is drawn and before the swap: where a screenshot reads.
  std::function<void(int frame)> onFrameDrawn;

  // Runs until Application::Quit (a close request) or, when maxFrames > 0,
  // that many frames. Returns the frames run.
  int Run(int maxFrames = 0);

 private:
  void FeedPointer(const SDL_Event& event);
  void DrawFrame(int width, int height);
  void MarkPass(const char* name, bool finishGl = true);

  Engine& _engine;
  Window& _window;
  Renderer& _renderer;
  ImGuiLayer& _ui;
  FramePacer _pacer;
  float _fixedDelta = 0;
  double _lastFrameSeconds = 0;
  PassTimer _passTimer;
  bool _splitPasses = false;
  bool _splitThisFrame = false;
  bool _lastFrameSplit = false;
  ResolutionScaler _scaler;
  bool _reportedNoCamera = false;
};

}  // namespace engine

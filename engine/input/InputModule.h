#pragma once

#include "engine/core/EngineModule.h"
#include "engine/input/PointerSource.h"

namespace engine {

// The pointer state of the current frame, taken from the pointer source at
// the start of each frame. A frame sees at most one press or release: events
// queued after it wait for the next frame, so a press and a release queued
// together show as a press in one frame and a release in the next. A second
// press while held and a release while up are ignored.
class InputModule : public EngineModule {
 public:
  static constexpr int kOrder = -200;  // before the screen UI and the game read it
  int order() const override { return kOrder; }
  void BeginFrame() override;

  PointerSource& source() { return _source; }

  bool isHeld() const { return _held; }
  bool wentDown() const { return _wentDown; }
  bool wentUp() const { return _wentUp; }
  const Vector2& position() const { return _position; }

  // The screen UI takes the current press: the game's Input does not see it,
  // nor the hold and the release that follow, until the next press.
  void Capture() { _captured = true; }
  bool isCaptured() const { return _captured; }

 private:
  PointerSource _source;
  Vector2 _position;
  bool _held = false;
  bool _wentDown = false;
  bool _wentUp = false;
  bool _captured = false;
};

}  // namespace engine

/*
 * Drives the engine one frame at a time, polling for a quit before each step. RunUntil also tests
 * done first, so a condition that already holds returns 0.
 */
#include "engine/core/HeadlessRunner.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"

namespace engine {

void HeadlessRunner::Run(int frames) {
  for (int i = 0; i < frames; ++i) {
    Application::PollQuitSignal();
    if (Application::isQuitRequested()) return;
    _engine.Step(_delta, _delta);
  }
}

int HeadlessRunner::RunUntil(const std::function<bool()>& done, int maxFrames) {
  int frames = 0;
  while (frames < maxFrames && !done()) {
    Application::PollQuitSignal();
    if (Application::isQuitRequested()) break;
    _engine.Step(_delta, _delta);
    ++frames;
  }
  return frames;
}

}  // namespace engine

#pragma once

#include <functional>

namespace engine {

class Engine;

// Steps an engine with no display at a fixed delta, real time advancing with
// game time, so that a seeded run replays exactly.
class HeadlessRunner {
 public:
  explicit HeadlessRunner(Engine& engine, float deltaSeconds = 1.0f / 60.0f)
      : _engine(engine), _delta(deltaSeconds) {}

  void Run(int frames);
  // Steps until `done` is true or the application quits, at most maxFrames.
  // Returns the frames stepped.
  int RunUntil(const std::function<bool()>& done, int maxFrames);

 private:
  Engine& _engine;
  float _delta;
};

}  // namespace engine

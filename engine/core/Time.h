#pragma once

#include <cstdint>

namespace engine {

// Frame timing of the running engine. Game time is scaled by timeScale; real
// ("unscaled") time is not. Inside OnFixedUpdate, deltaTime is fixedDeltaTime.
class Time {
 public:
  static float deltaTime();
  static float time();
  static float unscaledDeltaTime();
  static float unscaledTime();
  static float realtimeSinceStartup();
  static float fixedDeltaTime() { return _fixedDeltaTime; }
  static float fixedTime() { return static_cast<float>(_fixedTime); }
  static int64_t frameCount() { return _frameCount; }
  static float timeScale() { return _timeScale; }
  static bool inFixedTimeStep() { return _inFixedStep; }

  static void SetTimeScale(float scale);          // < 0 is std::invalid_argument
  static void SetFixedDeltaTime(float seconds);   // <= 0 is std::invalid_argument

 private:
  friend class Engine;
  static void Reset();

  static inline float _deltaTime = 0;
  static inline float _unscaledDeltaTime = 0;
  static inline double _time = 0;
  static inline double _unscaledTime = 0;
  static inline double _fixedTime = 0;
  static inline int64_t _frameCount = 0;
  static inline float _timeScale = 1;
  static inline float _fixedDeltaTime = 0.02f;
  static inline bool _inFixedStep = false;
};

}  // namespace engine

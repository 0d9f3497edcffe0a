#pragma once

namespace sdk {

// Foreground time: the engine's real time since start-up minus the time
// spent without application focus. It follows focus changes through a
// one-shot focus action of the main-thread executor that queues itself
// again each time it runs, from the first GetTime on. Main thread only.
class GameTimer {
 public:
  static float GetTime();
  // Forgets the time spent away and listens again from the next GetTime
  // (tests start a new engine and empty the executor's queues).
  static void ResetForTests();

 private:
  static void OnFocus(bool hasFocus);

  static inline bool _listening = false;
  static inline double _awaySince = -1;  // -1: focused
  static inline double _awayTotal = 0;
};

}  // namespace sdk

#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// The phone's vibrator service, reached through the runtime bridge. This is
// the desktop stand-in: it has no motor and keeps a record of each request,
// which tests read. Main thread only.
class Vibrator {
 public:
  // One request: a single vibration of `milliseconds`, or (when `pattern` is
  // not empty) a pattern of alternating wait and vibrate durations, starting
  // with a wait, played from `repeat` on (-1: once).
  struct Request {
    int64_t milliseconds = 0;
    std::vector<int64_t> pattern;
    int repeat = -1;
    bool operator==(const Request&) const = default;
  };

  // The device's vibrator: the activity's system service "vibrator".
  static Vibrator& SystemService();

  void Vibrate(int64_t milliseconds);
  void Vibrate(const std::vector<int64_t>& pattern, int repeat);

  const std::vector<Request>& record() const { return _record; }
  void ClearRecord() { _record.clear(); }

 private:
  std::vector<Request> _record;
};

}  // namespace platform

#include "platform/android/Vibrator.h"

// Desktop body: nothing vibrates, the request is only recorded.
namespace platform {

Vibrator& Vibrator::SystemService() {
  static Vibrator vibrator;
  return vibrator;
}

void Vibrator::Vibrate(int64_t milliseconds) { _record.push_back({milliseconds, {}, -1}); }

void Vibrator::Vibrate(const std::vector<int64_t>& pattern, int repeat) { _record.push_back({0, pattern, repeat}); }

}  // namespace platform

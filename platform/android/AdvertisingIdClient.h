#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace platform {

// The phone's advertising-identifier service, reached through the runtime
// bridge. Like the phone, it answers on another thread after a short delay.
// This is the desktop stand-in: by default it answers an empty identifier
// with the error "no advertising identifier on this platform", so no made-up
// identifier ever leaves the machine; tests choose other answers, hold
// answers back to release them later, or never answer at all.
class AdvertisingIdClient {
 public:
  struct Info {
    std::string id;
    bool trackingEnabled = false;  // false: the user limited ad tracking
    std::string error;             // not empty: no identifier could be read
  };
  using Callback = std::function<void(const Info& info)>;

  static inline const std::string DESKTOP_ERROR = "no advertising identifier on this platform";

  // Calls `callback` on another thread with the answer.
  static void RequestAdvertisingIdInfo(Callback callback);

  // Desktop behaviour: the answer given from now on and its delay.
  static void SetAnswer(Info info, std::chrono::milliseconds delay = std::chrono::milliseconds(20));
  // Requests wait without answering until ReleaseAnswers (or for ever).
  static void HoldAnswers();
  static void ReleaseAnswers();
  // Blocks until every request that is not held has answered.
  static void WaitForAnswers();
  // Back to the desktop default; held requests are dropped unanswered.
  static void Reset();
};

}  // namespace platform

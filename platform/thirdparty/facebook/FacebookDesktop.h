#pragma once

#include <chrono>

#include "platform/thirdparty/facebook/Facebook.h"

namespace platform {

// How the desktop stand-in of the Facebook SDK behaves. By default its
// initialisation succeeds 20 ms after Init, a login is cancelled (there is no
// Facebook account on the desktop) and a Graph request fails.
class FacebookDesktop {
 public:
  static void SetInitDelay(std::chrono::milliseconds delay);
  static void SetInitSucceeds(bool succeeds);
  // Blocks until a started initialisation has answered.
  static void WaitForInit();
  static int InitCount();
  // Facebook's own screen covers the game (true) or leaves it (false).
  static void CoverGame(bool covered);
  static void SetLoginAnswer(FacebookLoginResult answer);
  static void SetGraphAnswer(FacebookGraphResult answer);
  // Routes asked for, in order.
  static std::vector<std::string> GraphRequests();

  // Back to a fresh launch and the defaults; waits for a pending
  // initialisation, whose callback is then dropped.
  static void Reset();
};

}  // namespace platform

#pragma once

#include <map>
#include <optional>

#include "sdk/cloud/MemberSession.h"
#include "sdk/data/ENVIRONMENT.h"

namespace sdk {

// The member sessions, one per backend environment, both closed at start.
// Logging in (which opens the PRODUCTION session) is the login service's;
// every administrator call reads them and may close them. Main thread only.
class MemberController {
 public:
  static std::map<ENVIRONMENT, MemberSession> SESSIONS;

  // Whether the environment's session (PRODUCTION's when none is named) holds a token.
  static bool IsSessionOpen(std::optional<ENVIRONMENT> environment = std::nullopt);
  // Closes the PRODUCTION session; nothing is sent to the backend.
  static void LogOut();

  // Both sessions closed again, as at the start of a run.
  static void ResetForTests() { SESSIONS = ClosedSessions(); }

 private:
  static std::map<ENVIRONMENT, MemberSession> ClosedSessions();
};

}  // namespace sdk

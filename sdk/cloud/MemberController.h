#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/promise/Promise.h"
#include "sdk/cloud/APIResponse.h"
#include "sdk/cloud/MemberProfile.h"
#include "sdk/cloud/MemberSession.h"
#include "sdk/data/ENVIRONMENT.h"

namespace sdk {

// The member sessions, one per backend environment, both closed at start;
// a login opens the PRODUCTION one, and every administrator call reads them
// and may close them. The member's profile lists the organisations and
// their applications. The password travels in the login form only: it is
// never kept, stored or logged. Main thread only.
class MemberController {
 public:
  static std::map<ENVIRONMENT, MemberSession> SESSIONS;

  // Whether the environment's session (PRODUCTION's when none is named) holds a token.
  static bool IsSessionOpen(std::optional<ENVIRONMENT> environment = std::nullopt);
  // Closes the PRODUCTION session; nothing is sent to the backend.
  static void LogOut();

  // "/public/member/login" with the mail and password; the answer's data
  // opens the PRODUCTION session. With that session open already, resolves
  // with null and sends nothing. A failure leaves the session closed.
  static platform::Promise<std::shared_ptr<APIResponse>> Login(const std::string& mail, const std::string& password);
  // "/admin/member/get" with organisations and applications (an
  // administrator call); null when the answer holds no "profile".
  static platform::Promise<std::shared_ptr<MemberProfile>> GetProfile();
  // GetProfile, then every application not archived into the catalogue.
  static platform::Promise<std::shared_ptr<MemberProfile>> GetProfileAndAddInCache();

  // Both sessions closed again, as at the start of a run.
  static void ResetForTests() { SESSIONS = ClosedSessions(); }

 private:
  static std::map<ENVIRONMENT, MemberSession> ClosedSessions();
};

}  // namespace sdk

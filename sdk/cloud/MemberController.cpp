/*
 * Keeps one session per environment in a shared map, and uses it to log a member in and out. Login
 * fills the PRODUCTION session from the answer, and RequestHandler then reads the map for
 * administrator calls. Profile loading goes through DataLoader and can feed the application
 * catalogue.
 */
#include "sdk/cloud/MemberController.h"

#include "engine/core/StaticState.h"
#include "sdk/cloud/ApplicationController.h"
#include "sdk/cloud/DataLoader.h"
#include "sdk/cloud/RequestHandler.h"

namespace sdk {

std::map<ENVIRONMENT, MemberSession> MemberController::SESSIONS = ClosedSessions();

namespace {
const bool g_resetRegistered = engine::StaticState::AddResetForTests(&MemberController::ResetForTests);
}  // namespace

bool MemberController::IsSessionOpen(std::optional<ENVIRONMENT> environment) {
  // at() throws for an environment that ClosedSessions does not list, so a new one must be added
  // there.
  return SESSIONS.at(environment.value_or(ENVIRONMENT::PRODUCTION)).IsOpen();
}

// Close drops only the token; the device id stays for later calls.
void MemberController::LogOut() { SESSIONS.at(ENVIRONMENT::PRODUCTION).Close(); }

std::map<ENVIRONMENT, MemberSession> MemberController::ClosedSessions() {
  return {{ENVIRONMENT::PRODUCTION, MemberSession(ENVIRONMENT::PRODUCTION)},
          {ENVIRONMENT::LOCAL, MemberSession(ENVIRONMENT::LOCAL)}};
}

platform::Promise<std::shared_ptr<APIResponse>> MemberController::Login(const std::string& mail,
                                                                      const std::string& password) {
  // Callers must handle this null, which means already logged in and not a failure.
  if (IsSessionOpen()) return platform::Promise<std::shared_ptr<APIResponse>>::Resolved(nullptr);
  platform::JsonNode form = platform::JsonNode::Object();
  form.Set("mail", mail);
  form.Set("password", password);
  // The route contains "public", so Post works out autoCreateAccount as false although true is
  // passed here.
  return RequestHandler::Post("/public/member/login", std::move(form), true).Then([](const APIResponse& response) {
    // An answer without data opens from an empty object, which leaves the token unset and the
    // session closed.
    SESSIONS.at(ENVIRONMENT::PRODUCTION).Open(response.Data.value_or(platform::JsonNode::Object()));
    return std::make_shared<APIResponse>(response);
  });
}

platform::Promise<std::shared_ptr<MemberProfile>> MemberController::GetProfile() {
  platform::JsonNode parameters = platform::JsonNode::Object();
  parameters.Set("withOrganizations", "true");
  parameters.Set("withApplications", "true");
  // Asks for the "profile" member of the answer, with a cache time of 3 hours.
  return DataLoader::GetOne<MemberProfile>({.route = "/admin/member/get",
                                            .dataKey = "profile",
                                            .parameters = std::move(parameters),
                                            .adminUse = true,
                                            .needSDKInitialized = true,
                                            .nbCacheTime = 3,
                                            .timeUnit = TIME_UNIT::Hours});
}

platform::Promise<std::shared_ptr<MemberProfile>> MemberController::GetProfileAndAddInCache() {
  return GetProfile().Then([](const std::shared_ptr<MemberProfile>& profile) {
    // A null profile is passed on as it is, with nothing cached.
    if (!profile) return profile;
    for (const auto& organization : profile->Organizations) {
      for (const auto& application : organization->Applications) {
        // Null entries are skipped along with archived applications.
        if (application && !application->isArchived) ApplicationController::CacheApp(*application, false, false);
      }
    }
    return profile;
  });
}

}  // namespace sdk

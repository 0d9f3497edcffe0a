#include "sdk/cloud/MemberController.h"

#include "engine/core/StaticState.h"

namespace sdk {

std::map<ENVIRONMENT, MemberSession> MemberController::SESSIONS = ClosedSessions();

namespace {
const bool g_resetRegistered = engine::StaticState::AddResetForTests(&MemberController::ResetForTests);
}  // namespace

bool MemberController::IsSessionOpen(std::optional<ENVIRONMENT> environment) {
  return SESSIONS.at(environment.value_or(ENVIRONMENT::PRODUCTION)).IsOpen();
}

void MemberController::LogOut() { SESSIONS.at(ENVIRONMENT::PRODUCTION).Close(); }

std::map<ENVIRONMENT, MemberSession> MemberController::ClosedSessions() {
  return {{ENVIRONMENT::PRODUCTION, MemberSession(ENVIRONMENT::PRODUCTION)},
          {ENVIRONMENT::LOCAL, MemberSession(ENVIRONMENT::LOCAL)}};
}

}  // namespace sdk

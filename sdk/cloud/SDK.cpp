/*
 * Starts the backend client and shares one start between callers through _initPromise and
 * hasFailed. Init stores the promise, prepares the applications, flushes the request pool when an
 * account is wanted, and settles the promise. InitServices runs Init twice, with and without an
 * account, and then asks for the selected application.
 */
#include "sdk/cloud/SDK.h"

#include <exception>

#include "engine/core/StaticState.h"
#include "sdk/cloud/ApplicationController.h"
#include "sdk/cloud/RequestsPool.h"
#include "sdk/cloud/WebRequest.h"
#include "sdk/cloud/WorkspaceSettings.h"
#include "sdk/console/ShellLog.h"

namespace sdk {
namespace {

using platform::Promise;

const bool g_resetRegistered = engine::StaticState::AddResetForTests(&SDK::ResetForTests);

}  // namespace

void SDK::ResetForTests() {
  _initPromise.reset();
  hasFailed = false;
}

Promise<LoginResponse> SDK::Init(bool autoCreateAccount, bool isAdmin, bool isSDKInit) {
  if (isSDKInit) return Promise<LoginResponse>::Resolved(LoginResponse::ValidResponse());
  // A call without account creation does not wait for a start that is still flushing; a call with
  // it gets the shared promise and settles with it.
  if (_initPromise && !hasFailed) {
    if (!autoCreateAccount) return Promise<LoginResponse>::Resolved(LoginResponse::ValidResponse());
    return *_initPromise;
  }
  hasFailed = false;
  // Stored before the pool flushes, so the flush's own calls find this start.
  Promise<LoginResponse> start;
  _initPromise = start;
  // Attached before ApplicationController::Init can throw, so a rejected start sets hasFailed and
  // a later Init makes a new promise.
  start.Catch([](const std::exception_ptr& error) {
    ShellLog::LogError(platform::FailureText(error));
    hasFailed = true;
  });
  try {
    ApplicationController::Init(isAdmin);
  } catch (...) {
    start.Reject(std::current_exception());
    return start;
  }
  // The list of start-up steps is empty: the start goes on at once.
  if (!autoCreateAccount) {
    start.Resolve(LoginResponse::ValidResponse());
    return start;
  }
  Promise<bool> flush = RequestsPool::Instance()->Flush(true);
  flush.Then([start](bool) mutable { start.Resolve(LoginResponse::ValidResponse()); });
  // A failed flush still resolves the start, so hasFailed stays false and the start is not
  // repeated because of it.
  flush.Catch([start](const std::exception_ptr& error) mutable {
    ShellLog::Log("Failed to flush the requests queue");
    ShellLog::LogError(platform::FailureText(error));
    start.Resolve(LoginResponse::ValidResponse());
  });
  return start;
}

Promise<bool> SDK::InitServices() {
  Init(true, false, false).Catch([](const std::exception_ptr& error) {
    ShellLog::Log("Failed to init the SDK with account creation");
    ShellLog::LogError(platform::FailureText(error));
  });
  Promise<LoginResponse> withoutAccount;
  Promise<LoginResponse> started = Init(false, false, false);
  started.Then([withoutAccount](const LoginResponse& response) mutable { withoutAccount.Resolve(response); });
  started.Catch([withoutAccount](const std::exception_ptr& error) mutable {
    ShellLog::Log("Failed to init the SDK without account creation");
    ShellLog::LogError(platform::FailureText(error));
    // Turned into an invalid response instead of a rejection, so the step below still runs after a
    // failed start.
    withoutAccount.Resolve(LoginResponse::InvalidResponse());
  });
  return withoutAccount.Then([](const LoginResponse&) {
    ApplicationController::GetSelectedApplication();
    return true;
  });
}

Promise<platform::JsonNode> SDK::Ping() {
  return WebRequest::PostRequest("https://" + WorkspaceSettings::ProductionHost(), platform::JsonNode::Object(), 5000);
}

}  // namespace sdk

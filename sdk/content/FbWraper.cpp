/*
 * Keeps a lazily made single instance that starts the Facebook SDK and turns a login into a player
 * profile. LogIn chains two asynchronous steps, the login itself and then a Graph request through
 * FBDelegate, and adds the access token to the answer before the returned promise resolves.
 */
#include "sdk/content/FbWraper.h"

#include <stdexcept>

#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "platform/thirdparty/facebook/Facebook.h"
#include "platform/thirdparty/facebook/FacebookDesktop.h"
#include "sdk/console/ShellLog.h"
#include "sdk/content/FBDelegate.h"
#include "sdk/services/MainThreadExecutor.h"

namespace sdk {
namespace {

// The constant exists for its initialiser, which registers the reset during static initialisation.
const bool g_resetRegistered = engine::StaticState::AddResetForTests([] {
  platform::FacebookDesktop::Reset();
  FbWraper::ResetForTests();
});

}  // namespace

void FbWraper::Init() { Instance(); }

FbWraper& FbWraper::Instance() {
  if (!instance) instance.reset(new FbWraper());
  return *instance;
}

void FbWraper::ResetForTests() { instance.reset(); }

// The SDK answers its initialisation from its own thread; activation and the
// log line belong on the main thread.
FbWraper::FbWraper() {
  platform::Facebook::Init(
      [] {
        MainThreadExecutor::ExecuteInUpdate([] {
          // The callback carries no outcome, so success is read back here.
          if (platform::Facebook::IsInitialized()) {
            platform::Facebook::ActivateApp();
          } else {
            ShellLog::Log("Failed to Initialize the Facebook SDK");
          }
        });
      },
      [](bool isGameShown) { engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f); });
}

platform::Promise<platform::JsonNode> FbWraper::LogIn() {
  // Each login gets a fresh promise, and the callback captures its own copy, so a later LogIn that
  // replaces the member does not redirect an earlier answer.
  logInPromise = platform::Promise<platform::JsonNode>();
  platform::Facebook::LogInWithReadPermissions(
      PERMISSIONS, [promise = logInPromise](const platform::FacebookLoginResult& result) mutable {
        if (!platform::Facebook::IsLoggedIn()) {
          promise.Reject(std::runtime_error("User cancelled login"));
          return;
        }
        auto call = std::make_shared<FBDelegate>(PROFILE_ROUTE);
        call->ResultPromise()
            .Then([promise, token = result.accessToken](platform::JsonNode profile) mutable {
              profile.Set("access_token", token);
              promise.Resolve(std::move(profile));
            })
            .Catch([promise](std::exception_ptr error) mutable { promise.Reject(error); });
        // Started after the handlers are attached, so they are in place before the request is
        // queued.
        call->StartCall();
      });
  return logInPromise;
}

void FbWraper::Logout() { platform::Facebook::LogOut(); }

}  // namespace sdk

/*
 * Runs the Facebook wrapper against the desktop SDK class and checks what it asks for and how it
 * replies. A test scripts the SDK's next answer through FacebookDesktop's static setters, calls
 * the wrapper, then steps frames, because replies are handed over on a frame and not inside the
 * call. Results are read from the returned promise, from the log, or from the SDK calls recorded
 * by the fixture.
 */
#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Time.h"
#include "platform/thirdparty/facebook/FacebookDesktop.h"
#include "sdk/content/FBDelegate.h"
#include "sdk/content/FbWraper.h"
#include "sdk/services/MainThreadExecutor.h"
#include "support/EngineTest.h"
#include "support/SdkCalls.h"

using namespace sdk;
using platform::FacebookDesktop;

namespace {

class FbWraperTest : public testing_support::EngineTest {
 protected:
  FbWraperTest() {
    engine::Debug::SetStderrEnabled(false);
    MainThreadExecutor::initMainThread(true);
  }
  ~FbWraperTest() override { engine::Debug::SetStderrEnabled(true); }

  // The SDK's initialisation answers on its thread; the wrapper's reply runs on the next frame.
  void Initialised() {
    // Waiting comes first: a frame stepped before the SDK has answered could find no reply to run.
    FacebookDesktop::WaitForInit();
    Step();
  }
  // Gives the text of a rejection, or an empty string when no rejection was delivered. The promise
  // must already be settled, because the handler writes to a local by reference and must not run
  // after this returns.
  static std::string Failure(const platform::Promise<platform::JsonNode>& promise) {
    std::string message;
    promise.Catch([&](std::exception_ptr error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        message = e.what();
      }
    });
    return message;
  }

  testing_support::SdkCalls sdk;
};

TEST_F(FbWraperTest, InitTwiceInitialisesTheSdkOnceAndActivatesTheApp) {
  FbWraper::Init();
  // This second call comes while the first is still unanswered, so a start under way must count as
  // done too.
  FbWraper::Init();
  Initialised();
  EXPECT_EQ(FacebookDesktop::InitCount(), 1);
  EXPECT_EQ(sdk.Calls("facebook", "Init").size(), 1u);
  EXPECT_EQ(sdk.Calls("facebook", "ActivateApp").size(), 1u);
}

TEST_F(FbWraperTest, AFailedInitialisationIsLoggedOnly) {
  FacebookDesktop::SetInitSucceeds(false);
  FbWraper::Init();
  Initialised();
  EXPECT_EQ(CountLog(engine::LogLevel::Log, "Failed to Initialize the Facebook SDK"), 1);
  EXPECT_TRUE(sdk.Calls("facebook", "ActivateApp").empty());
}

TEST_F(FbWraperTest, FacebookScreensPauseTheGameWhileTheyCoverIt) {
  FbWraper::Init();
  // Pausing works right after Init, without waiting for the SDK's answer.
  FacebookDesktop::CoverGame(true);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  FacebookDesktop::CoverGame(false);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(FbWraperTest, CancelledLoginRejectsAndAsksNothingMore) {
  // No login answer is scripted here, and the default one counts as a cancelled login.
  auto login = FbWraper::Instance().LogIn();
  Step(2);
  EXPECT_EQ(Failure(login), "User cancelled login");
  EXPECT_TRUE(FacebookDesktop::GraphRequests().empty());
  EXPECT_EQ(sdk.Calls("facebook", "LogInWithReadPermissions").at(0)["args"]["permissions"],
            (platform::Json{"public_profile", "email", "user_friends", "user_birthday", "user_location", "user_gender"}));
}

TEST_F(FbWraperTest, LoginAnswersTheProfileWithTheAccessTokenWhichIsNeverRecorded) {
  FacebookDesktop::SetLoginAnswer({false, "", "secret-token"});
  FacebookDesktop::SetGraphAnswer({false, "", true, R"({"id":"42","first_name":"Ana"})", ""});
  std::optional<platform::JsonNode> profile;
  FbWraper::Instance().LogIn().Then([&](platform::JsonNode answer) { profile = std::move(answer); });
  EXPECT_FALSE(profile) << "the Graph request waits for the next frame";
  Step();
  ASSERT_TRUE(profile);
  // The token is appended as the last member of the profile object that the Graph request
  // returned.
  EXPECT_EQ(profile->ToString(), R"({"id":"42","first_name":"Ana","access_token":"secret-token"})");
  EXPECT_EQ(FacebookDesktop::GraphRequests(), (std::vector<std::string>{FbWraper::PROFILE_ROUTE}));
  EXPECT_EQ(sdk.Text("facebook").find("secret-token"), std::string::npos);
  FbWraper::Instance().Logout();
  EXPECT_EQ(sdk.Calls("facebook", "LogOut").size(), 1u);
}

TEST_F(FbWraperTest, GraphRequestsThatFailRejectWithRouteErrorAndRawResult) {
  struct Case {
    platform::FacebookGraphResult answer;
    std::string message;
  };
  // The message is the route, the error and the raw result joined by fixed labels, so an empty
  // error leaves two spaces after "Error:". The last case is valid JSON but an array, and gets an
  // error text of its own.
  const Case cases[] = {
      {{false, "", false, "", ""}, "Route : me/friends Error:  result : "},
      {{true, "", true, "{}", ""}, "Route : me/friends Error:  result : {}"},
      {{false, "no network", true, "{}", ""}, "Route : me/friends Error: no network result : {}"},
      {{false, "", true, "[1]", ""}, "Route : me/friends Error: the result is not a JSON object result : [1]"},
  };
  for (const Case& c : cases) {
    FacebookDesktop::SetGraphAnswer(c.answer);
    // Each case needs a new call, since a promise settles once.
    auto call = std::make_shared<FBDelegate>("me/friends");
    call->StartCall();
    Step();
    EXPECT_EQ(Failure(call->ResultPromise()), c.message);
  }
}

}  // namespace

/*
 * Checks the member session from login to profile, and the publisher account calls that depend on
 * it. CloudTest's backend plays the server, so tests read both the promise's outcome and the
 * fields that were sent. The session is static state: login opens it with the answer's token, and
 * profile and account calls are refused while it is closed. The record test needs no backend and
 * only reads and writes JSON.
 */
#include "sdk/cloud/MemberController.h"

#include <gtest/gtest.h>

#include <ostream>

#include "CloudTest.h"
#include "engine/core/Application.h"
#include "sdk/cloud/ApplicationController.h"
#include "sdk/cloud/SmurfController.h"
#include "sdk/cloud/VantorError.h"
#include "support/StoreFile.h"

using platform::JsonNode;
using sdk::ENVIRONMENT;
using sdk::MemberController;
using sdk::Smurf;
using sdk::SmurfController;
using tools::BackendAnswer;

namespace {

class MemberLoginTest : public CloudTest {
 protected:
  static const sdk::MemberSession& Production() { return MemberController::SESSIONS.at(ENVIRONMENT::PRODUCTION); }
  // Opens the session directly with token "t", so tests of later calls need no login request.
  static void OpenSession() {
    MemberController::SESSIONS.at(ENVIRONMENT::PRODUCTION).Open(JsonNode::Parse(R"({"token":"t"})"));
  }
};

TEST_F(MemberLoginTest, LoginOpensTheSessionWithTheAnswersTokenAndDeviceId) {
  struct Case {
    const char* data;
    std::string deviceId;
  };
  // Without a deviceId in the answer the session falls back to "ADMIN_" plus this device's
  // identifier; a deviceId in the answer wins.
  for (const Case& c : std::vector<Case>{
           {R"({"token":"tok-1"})", "ADMIN_" + engine::Application::platform().deviceUniqueIdentifier},
           {R"({"token":"tok-2","deviceId":"dev-9"})", "dev-9"},
       }) {
    SCOPED_TRACE(c.data);
    // A login while the session is open sends nothing, so the second round has to start logged
    // out. Clearing the requests makes index 0 this round's login.
    MemberController::LogOut();
    backend.ClearRequests();
    backend.SetRoute(Base() + "/public/member/login", BackendAnswer{.data = JsonNode::Parse(c.data)});
    // The space and "&" would break an unescaped form body; the fields read back below must match
    // exactly.
    auto login = MemberController::Login("m@studio", "pa ss&word");
    ASSERT_TRUE(StepUntilSettled(login));
    ASSERT_TRUE(ValueOf(login)) << FailureOf(login).value_or("");
    ASSERT_TRUE(*ValueOf(login));
    EXPECT_TRUE(MemberController::IsSessionOpen());
    EXPECT_EQ(Production().Token, JsonNode::Parse(c.data)["token"].AsString());
    EXPECT_EQ(Production().DeviceId, c.deviceId);
    tools::RecordedRequest sent = backend.Requests().at(0);
    EXPECT_EQ(sent.Field("mail"), "m@studio");
    EXPECT_EQ(sent.Field("password"), "pa ss&word");
  }
  // Open already: nothing is sent.
  auto again = MemberController::Login("m@studio", "pa ss&word");
  ASSERT_FALSE(again.IsPending());
  // Resolved but null tells "already open" apart from a fresh login, which gives a non-null
  // result. The count of 1 is the second round's own request.
  EXPECT_EQ(*ValueOf(again), nullptr);
  EXPECT_EQ(backend.RequestCount(), 1u);

  engine::Application::NotifyFocus(false);  // the store is flushed
  for (const auto& line : log) EXPECT_EQ(line.message.find("pa ss&word"), std::string::npos) << line.message;
  for (const char* key : {"POOLED_REQUESTS", "key_for_keys", "DataCache_Keys"}) {
    // Absent keys count as empty and pass. Searching for "pa ss" alone also finds a copy in which
    // only the "&" was escaped.
    EXPECT_EQ(testing_support::ReadStoredValue(dataFolder.path(), key).value_or("").find("pa ss"), std::string::npos);
  }
}

TEST_F(MemberLoginTest, AFailedLoginLeavesTheSessionClosed) {
  backend.SetRoute(Base() + "/public/member/login",
                   BackendAnswer{.kind = BackendAnswer::Kind::Errors, .errors = {{600, "Wrong password"}}});
  auto login = MemberController::Login("m@studio", "bad");
  ASSERT_TRUE(StepUntilSettled(login));
  // The text of the backend's error becomes the rejection message.
  EXPECT_EQ(FailureOf(login), "Wrong password");
  EXPECT_FALSE(MemberController::IsSessionOpen());
}

TEST_F(MemberLoginTest, TheProfileCachesLiveApplicationsOnly) {
  backend.SetRoute("/api/admin/member/get", BackendAnswer{.data = JsonNode::Parse(R"({"profile":{"Organizations":[
      {"name":"Studio","slug":"vantor","icon_url":"i","Applications":[
        {"name":"Old","slug":"old-game","org_slug":"vantor","isArchived":true},
        {"name":"Live","slug":"live-game","org_slug":"vantor","isArchived":false}]},
      {"name":"Empty","slug":"none"}]}})")});
  // Without a session the call is refused at once and sends nothing, so the first recorded request
  // further down belongs to the successful profile call.
  auto refused = MemberController::GetProfile();
  ASSERT_FALSE(refused.IsPending());
  EXPECT_EQ(FailureOf(refused), "You are not logged in.");

  OpenSession();
  auto profile = MemberController::GetProfileAndAddInCache();
  ASSERT_TRUE(StepUntilSettled(profile));
  ASSERT_TRUE(ValueOf(profile)) << FailureOf(profile).value_or("");
  const auto& organizations = (*ValueOf(profile))->Organizations;
  ASSERT_EQ(organizations.size(), 2u);
  EXPECT_EQ(organizations[0]->GetPageIndex(), "vantor");
  // The archived application stays in its organization's list; it is only left out of the
  // application cache, where GetOne finds nothing for it.
  EXPECT_EQ(organizations[0]->Applications.size(), 2u);
  EXPECT_TRUE(organizations[1]->Applications.empty());
  // Fields missing from the answer are still written, as an empty text and an empty array.
  EXPECT_EQ(organizations[1]->ToJSON().ToString(), R"({"name":"Empty","slug":"none","icon_url":"","Applications":[]})");
  EXPECT_TRUE(sdk::ApplicationController::GetOne("live-game"));
  EXPECT_FALSE(sdk::ApplicationController::GetOne("old-game"));
  tools::RecordedRequest sent = backend.Requests().at(0);
  // Boolean parameters travel as the text "true".
  EXPECT_EQ(sent.Field("withOrganizations"), "true");
  EXPECT_EQ(sent.Field("withApplications"), "true");
  EXPECT_EQ(sent.Field("device"), "editor");
}

TEST(SmurfRecordTest, DefaultsNamesAndParameters) {
  Smurf bare;
  // An empty status text falls back to DRAFT and a missing platform to NONE, while a missing mail
  // stays absent.
  bare.Init(JsonNode::Parse(R"({"smurf_id":"s1","status":"","force_display":true})"));
  EXPECT_EQ(bare.Status, Smurf::STATUS::DRAFT);
  EXPECT_EQ(bare.Platform, Smurf::PLATFORM::NONE);
  EXPECT_FALSE(bare.Mail);
  Smurf ios;
  // Enums are read from a number (3 is READY) or from a number in text form ("1" is IOS), and
  // written back as names. As a request parameter the same platform is lower case, "ios".
  ios.Init(JsonNode::Parse(R"({"smurf_id":"s2","status":3,"platform":"1","password":"p"})"));
  EXPECT_EQ(ios.Status, Smurf::STATUS::READY);
  EXPECT_EQ(ios.ToJSON()["platform"].AsString(), "IOS");
  EXPECT_EQ(ios.ToJSON()["status"].AsString(), "READY");
  EXPECT_EQ(SmurfController::PlatformParameter(ios.Platform), "ios");
  JsonNode written = bare.ToJSON();
  std::vector<std::string> names;
  for (const auto& [name, value] : written.members()) names.push_back(name);
  // The written order is fixed, and all 19 keys appear even though the record was read from three.
  EXPECT_EQ(names.front(), "smurf_id");
  EXPECT_EQ(names[5], "status");
  EXPECT_EQ(names[6], "platform");
  EXPECT_EQ(names.back(), "force_display");
  EXPECT_EQ(names.size(), 19u);
}

TEST_F(MemberLoginTest, PublisherAccountsAreListedOnceAndRefreshedOnRequest) {
  // Account calls use their own base address instead of the workspace settings, so it has to point
  // at the backend separately.
  SmurfController::ServiceUrl = backend.url();
  backend.SetRoutes(tools::TestBackend::StudioRoutes(Base(), "football"));
  backend.SetRoute("/vantor/org-admin/smurves/get/all",
                   BackendAnswer{.data = JsonNode::Parse(R"({"token":"x","smurves":[{"smurf_id":"a"},{"smurf_id":"b"}]})")});
  backend.SetRoute("/vantor.my app/app-admin/app_version/get/smurf",
                   BackendAnswer{.data = JsonNode::Parse(R"({"smurf":{"smurf_id":"a","platform":2}})")});

  auto refused = SmurfController::GetAll(false);
  ASSERT_TRUE(StepUntilSettled(refused));
  EXPECT_EQ(FailureOf(refused), "You are not logged in.");

  OpenSession();
  SmurfController::ResetForTests();  // the failed first start stays otherwise
  // The address is set again because the controller has just been reset.
  SmurfController::ServiceUrl = backend.url();
  auto all = SmurfController::GetAll(false);
  ASSERT_TRUE(StepUntilSettled(all));
  ASSERT_TRUE(ValueOf(all)) << FailureOf(all).value_or("");
  EXPECT_EQ(ValueOf(all)->size(), 2u);
  EXPECT_TRUE(SmurfController::IsInitialized());
  auto kept = SmurfController::GetAll(false);
  ASSERT_FALSE(kept.IsPending());
  // The refused call never reached the backend, and the second GetAll was served from the list
  // already held, so one request stands. Refresh asks again regardless.
  EXPECT_EQ(backend.RequestCount(), 1u);
  auto refreshed = SmurfController::Refresh();
  ASSERT_TRUE(StepUntilSettled(refreshed));
  EXPECT_EQ(backend.RequestCount(), 2u);

  // One at a time: two requests in flight may reach the backend in either order.
  auto app = SmurfController::GetAppSmurf("my app", Smurf::PLATFORM::ANDROID);
  ASSERT_TRUE(StepUntilSettled(app));
  auto set = SmurfController::Set("a", "football", Smurf::PLATFORM::IOS);
  ASSERT_TRUE(StepUntilSettled(set));
  ASSERT_TRUE(ValueOf(app)) << FailureOf(app).value_or("");
  EXPECT_EQ((*ValueOf(app))->Platform, Smurf::PLATFORM::ANDROID);
  EXPECT_TRUE(ValueOf(set));
  std::vector<tools::RecordedRequest> sent = backend.Requests();
  // The space in the application's name is escaped in the address, while the route above is
  // registered with a plain space. Indexes 0 and 1 are the two list requests, 2 is GetAppSmurf and
  // 3 is Set.
  EXPECT_NE(sent[2].target.find("/vantor.my%20app/"), std::string::npos) << sent[2].target;
  EXPECT_EQ(sent[2].Field("platform"), "android");
  EXPECT_EQ(sent[2].Field("entityId"), "my app");
  EXPECT_EQ(sent[3].Field("smurf_id"), "a");
  EXPECT_EQ(sent[3].Field("platform"), "ios");
  EXPECT_EQ(sent[3].Field("token"), "t");
}

}  // namespace

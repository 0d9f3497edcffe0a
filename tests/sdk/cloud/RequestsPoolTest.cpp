#include "sdk/cloud/RequestsPool.h"

#include <gtest/gtest.h>

#include "CloudTest.h"
#include "sdk/cloud/ApplicationController.h"
#include "sdk/cloud/DataLoader.h"
#include "sdk/cloud/RequestHandler.h"
#include "sdk/cloud/VantorError.h"

using platform::JsonNode;
using sdk::APIRequest;
using sdk::ENVIRONMENT;
using sdk::RequestsPool;
using sdk::SDK;
using tools::BackendAnswer;

namespace {

class RequestsPoolTest : public CloudTest {
 protected:
  // Without a session the pool would count administrator calls as done and send nothing, so the
  // tests start with one open.
  RequestsPoolTest() { OpenSession(); }

  static void OpenSession() {
    sdk::MemberController::SESSIONS.at(ENVIRONMENT::PRODUCTION).Open(JsonNode::Parse(R"({"token":"t"})"));
  }
  // The body holds one field, n, by which a test can see that the stored body was sent.
  static std::shared_ptr<APIRequest> Call(const std::string& route) {
    return std::make_shared<APIRequest>(route, JsonNode::Parse(R"({"n":1})"), true);
  }
  static std::vector<std::string> PooledRoutes() {
    std::vector<std::string> routes;
    for (const auto& request : RequestsPool::Instance()->pooledRequests()) routes.push_back(request->Route);
    return routes;
  }
  // Paths in the order the backend received them, which is how the tests check the flush order.
  std::vector<std::string> SentPaths() const {
    std::vector<std::string> paths;
    for (const auto& request : backend.Requests()) paths.push_back(request.path);
    return paths;
  }
  static BackendAnswer Error(int code) { return {.kind = BackendAnswer::Kind::Errors, .errors = {{code, "e"}}}; }
};

TEST_F(RequestsPoolTest, PlayerCallsAreDiscardedAndAdministratorCallsSent) {
  backend.SetRoute("*", {});
  RequestsPool::Instance()->AddRequest(Call("/user/data/save"));
  RequestsPool::Instance()->AddRequest(Call("/app-admin/a"));
  RequestsPool::Instance()->AddRequest(Call("/user/other"));
  // The two player calls leave the pool unsent and do not make the flush fail.
  auto flush = RequestsPool::Instance()->Flush(false);
  ASSERT_TRUE(StepUntilSettled(flush));
  ASSERT_TRUE(ValueOf(flush));
  EXPECT_TRUE(*ValueOf(flush));
  EXPECT_EQ(SentPaths(), std::vector<std::string>{Base() + "/app-admin/a"});
  EXPECT_EQ(backend.Requests()[0].Field("n"), "1");
  EXPECT_TRUE(PooledRoutes().empty());
}

TEST_F(RequestsPoolTest, DoneCodesLeaveThePoolOtherFailuresBlockItAcrossARestart) {
  // Errors 302 and 702 count as done, while 408 blocks the pool. "/app-admin/last" gets no answer
  // here because the flush must stop before reaching it.
  backend.SetRoute(Base() + "/app-admin/gone", Error(302));
  backend.SetRoute(Base() + "/app-admin/done", Error(702));
  backend.SetRoute(Base() + "/app-admin/bad", Error(408));
  for (const char* route : {"/app-admin/gone", "/app-admin/done", "/app-admin/bad", "/app-admin/last"}) {
    RequestsPool::Instance()->AddRequest(Call(route));
  }
  auto flush = RequestsPool::Instance()->Flush(false);
  ASSERT_TRUE(StepUntilSettled(flush));
  EXPECT_EQ(FailureOf(flush), "e");
  // The request that failed stays at the head, so the next flush begins with it and the order is
  // kept.
  EXPECT_EQ(PooledRoutes(), (std::vector<std::string>{"/app-admin/bad", "/app-admin/last"}));
  // Looks at the stored text itself: the waiting request must be in it, the session's credentials
  // must not.
  std::string stored = sdk::DataCache::GetData(RequestsPool::CACHE_KEY);
  EXPECT_NE(stored.find("/app-admin/bad"), std::string::npos);
  EXPECT_EQ(stored.find("token"), std::string::npos) << "the session token reached the store";

  Restart();
  // The flush below needs the session; without it the two restored requests would be dropped
  // unsent.
  OpenSession();
  EXPECT_EQ(PooledRoutes(), (std::vector<std::string>{"/app-admin/bad", "/app-admin/last"}));
  // Leaves only the retried requests in SentPaths.
  backend.ClearRequests();
  backend.SetRoute(Base() + "/app-admin/bad", {});
  backend.SetRoute(Base() + "/app-admin/last", {});
  auto retry = RequestsPool::Instance()->Flush(false);
  ASSERT_TRUE(StepUntilSettled(retry));
  EXPECT_EQ(ValueOf(retry), true);
  EXPECT_EQ(SentPaths(), (std::vector<std::string>{Base() + "/app-admin/bad", Base() + "/app-admin/last"}));
  EXPECT_TRUE(PooledRoutes().empty());
  // A second restart shows that the emptied pool was stored too, and not just cleared in memory.
  Restart();
  EXPECT_TRUE(PooledRoutes().empty());
}

TEST_F(RequestsPoolTest, WithoutASessionPooledAdministratorCallsCountAsDone) {
  sdk::MemberController::LogOut();
  RequestsPool::Instance()->AddRequest(Call("/app-admin/a"));
  auto flush = RequestsPool::Instance()->Flush(false);
  ASSERT_TRUE(StepUntilSettled(flush));
  // The flush reports success and empties the pool although nothing was sent.
  EXPECT_EQ(ValueOf(flush), true);
  EXPECT_EQ(backend.RequestCount(), 0u);
  EXPECT_TRUE(PooledRoutes().empty());
}

TEST_F(RequestsPoolTest, StartsShareOnePromiseAndFlushThePoolOnce) {
  backend.SetRoute("*", {});
  RequestsPool::Instance()->AddRequest(Call("/app-admin/a"));

  // With the last flag set the start is already resolved on return. It does not use up the flush,
  // since the pooled request is still sent later.
  auto shortcut = SDK::Init(false, false, true);
  EXPECT_TRUE(shortcut.IsResolved());
  auto first = SDK::Init(true, false, false);
  auto second = SDK::Init(true, false, false);
  // Only the first start is stepped; the second is resolved along with it because both wait for
  // the same work.
  ASSERT_TRUE(StepUntilSettled(first));
  EXPECT_TRUE(second.IsResolved());
  bool same = false;
  // The callback runs at once on a resolved promise, so the flag is set before it is checked.
  first.Then([&](const sdk::LoginResponse&) { same = second.IsResolved(); });
  EXPECT_TRUE(same);
  // The single pooled request went out once, although several starts were made.
  EXPECT_EQ(backend.RequestCount(), 1u);

  auto later = SDK::Init(false, false, false);
  EXPECT_TRUE(later.IsResolved());
  ASSERT_TRUE(StepUntilSettled(SDK::Init(true, false, false)));
  EXPECT_EQ(backend.RequestCount(), 1u) << "a later start with account creation reused the first";
}

TEST_F(RequestsPoolTest, AFailingFlushIsLoggedAndTheStartStillSucceeds) {
  // Makes both the pooled request and the player call fail.
  backend.SetRoute("*", {.kind = BackendAnswer::Kind::Http, .status = 500});
  RequestsPool::Instance()->AddRequest(Call("/app-admin/a"));
  auto call = sdk::RequestHandler::Post("/user/x", JsonNode(), true);
  ASSERT_TRUE(StepUntilSettled(call));
  EXPECT_EQ(FailureOf(call), "HTTP error 500");
  EXPECT_EQ(CountLog(engine::LogLevel::Log, "[shell]: Failed to flush the requests queue"), 1);
  // The text is logged as an error once, although both requests fail with it.
  EXPECT_EQ(CountLog(engine::LogLevel::Error, "HTTP error 500"), 1);
  // The flush comes first, and the player call is still sent after it failed.
  ASSERT_EQ(backend.RequestCount(), 2u);
  EXPECT_EQ(backend.Requests()[0].path, Base() + "/app-admin/a");
  EXPECT_EQ(backend.Requests()[1].path, Base() + "/user/x");
  // The failed request waits in the pool for the next flush.
  EXPECT_EQ(PooledRoutes(), std::vector<std::string>{"/app-admin/a"});
}

TEST_F(RequestsPoolTest, ServicesStartResolvesTrueAndPingPostsToTheProductionHost) {
  auto services = SDK::InitServices();
  ASSERT_TRUE(StepUntilSettled(services));
  EXPECT_EQ(ValueOf(services), true);

  auto ping = SDK::Ping();
  ASSERT_TRUE(StepUntilSettled(ping));
  EXPECT_EQ(FailureOf(ping), "Cannot resolve destination host");  // the production host is kept off the network
}

TEST_F(RequestsPoolTest, UpdateApplicationSendsTheRecordAsAnAdministratorCall) {
  backend.SetRoute("*", {});
  // The record carries iosAppId on purpose: it is accepted as input but must not appear among the
  // fields sent.
  auto update = sdk::ApplicationController::UpdateApplication(
      JsonNode::Parse(R"({"name":"Renamed","slug":"football","OrganizationSlug":"vantor","iosAppId":"1"})"));
  ASSERT_TRUE(StepUntilSettled(update));
  ASSERT_TRUE(ValueOf(update)) << FailureOf(update).value_or("");
  EXPECT_EQ((*ValueOf(update))->Name, "Renamed");
  // The selected application takes over the new name as well, not just the returned record.
  EXPECT_EQ(sdk::ApplicationController::GetSelectedApplication()->Name, "Renamed");
  tools::RecordedRequest sent = backend.Requests().at(0);
  EXPECT_EQ(sent.path, Base() + "/app-admin/application/update");
  EXPECT_EQ(sent.Field("name"), "Renamed");
  EXPECT_EQ(sent.Field("token"), "t");
  EXPECT_FALSE(sent.Field("iosAppId"));

  // The same call without a session is rejected with the usual text.
  sdk::MemberController::LogOut();
  auto refused = sdk::ApplicationController::UpdateApplication(JsonNode::Parse(R"({"slug":"football"})"));
  ASSERT_TRUE(StepUntilSettled(refused));
  EXPECT_EQ(FailureOf(refused), "You are not logged in.");
}

}  // namespace

namespace {

TEST_F(RequestsPoolTest, TwoPooledLoadsInOneFrameSendThePooledCallOnce) {
  backend.SetRoute("*", BackendAnswer{.data = JsonNode::Parse(R"({"items":[]})")});
  RequestsPool::Instance()->AddRequest(Call("/app-admin/pooled"));
  sdk::DataLoadRequest load{.route = "/app-admin/list", .dataKey = "items", .adminUse = true, .poolRequest = true};
  auto first = sdk::DataLoader::GetInternetArray(load);
  auto second = sdk::DataLoader::GetInternetArray(load);
  ASSERT_TRUE(StepUntilSettled(first) && StepUntilSettled(second));
  ASSERT_TRUE(ValueOf(first) && ValueOf(second)) << FailureOf(first).value_or(FailureOf(second).value_or(""));
  std::vector<std::string> paths = SentPaths();
  EXPECT_EQ(std::count(paths.begin(), paths.end(), Base() + "/app-admin/pooled"), 1);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/api/app-admin/list"), 2);
  EXPECT_TRUE(PooledRoutes().empty());
}

}  // namespace

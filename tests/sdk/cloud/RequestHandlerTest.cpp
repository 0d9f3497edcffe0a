/*
 * Checks how a call becomes a request and how its answer settles the promise. The URL is built
 * from the route and the slugs, and the body gains different fields for player and administrator
 * calls. The answer then becomes an APIResponse or a rejection that may carry an error code. The
 * static sessions feed administrator calls with credentials and can be closed by an answer, so the
 * tests open or close them explicitly before calling.
 */
#include "sdk/cloud/RequestHandler.h"

#include <gtest/gtest.h>

#include <ostream>

#include "CloudTest.h"
#include "engine/core/Application.h"
#include "sdk/cloud/APIRequest.h"
#include "sdk/cloud/LoginResponse.h"
#include "sdk/cloud/VantorError.h"

using platform::JsonNode;
using sdk::APIResponse;
using sdk::ENVIRONMENT;
using sdk::ERROR_STATUS;
using sdk::MemberController;
using sdk::RequestHandler;
using sdk::VantorError;
using tools::BackendAnswer;

namespace {

// Reads the error code of a rejected promise. The promise must have settled already: the callback
// writes to a local variable, so it has to run before this function returns. A resolved promise
// and a rejection with another exception type both give no value, which lets tests compare with
// nullopt.
std::optional<ERROR_STATUS> CodeOf(const platform::Promise<APIResponse>& promise) {
  std::optional<ERROR_STATUS> code;
  promise.Catch([&](const std::exception_ptr& e) {
    try {
      // Rethrowing is the way to get at the type of an exception held in an exception_ptr.
      std::rethrow_exception(e);
    } catch (const VantorError& error) {
      code = error.Code;
    } catch (...) {
    }
  });
  return code;
}

TEST(RequestHandlerUrl, PrefixFollowsTheSlugsPresent) {
  using O = std::optional<std::string>;
  struct Case {
    std::string route;
    O org, app;
    std::string expected;
  };
  // Both slugs are joined by a dot, a single one stands alone, and with neither the prefix is
  // "api". A slug that is present but empty still counts, so "" and "a" give "B/.a/x". An absolute
  // route comes back unchanged and ignores the slugs.
  for (const Case& c : std::vector<Case>{
           {"/x", "o", "a", "B/o.a/x"},
           {"/x", "o", std::nullopt, "B/o/x"},
           {"/x", std::nullopt, "a", "B/a/x"},
           {"/x", std::nullopt, std::nullopt, "B/api/x"},
           {"/x", "", "a", "B/.a/x"},
           {"/x", "o", "", "B/o./x"},
           {"http://h/y", "o", "a", "http://h/y"},
           {"https://h/y", std::nullopt, std::nullopt, "https://h/y"},
       }) {
    SCOPED_TRACE(c.route + " " + c.org.value_or("(none)") + " " + c.app.value_or("(none)"));
    EXPECT_EQ(RequestHandler::GetURL(c.route, "B", c.org, c.app), c.expected);
  }
}

TEST(APIRequestTest, AdministratorRoutesNameAdminOrMaster) {
  // Whether a request is an administrator call follows from its route alone; the other arguments
  // are the same in these cases.
  for (auto [route, admin] : std::vector<std::pair<std::string, bool>>{{"/app-admin/application/update", true},
                                                                      {"/public/member/login", false},
                                                                      {"/master/x", true},
                                                                      {"/user/data", false}}) {
    SCOPED_TRACE(route);
    EXPECT_EQ(sdk::APIRequest(route, JsonNode::Object(), false).UseAdmin(), admin);
  }
}

class RequestHandlerTest : public CloudTest {
 protected:
  // The star answers routes that have no answer of their own with a plain success, so a test sets
  // a route only when the answer matters.
  RequestHandlerTest() { backend.SetRoute("*", {}); }

  // Checks that exactly one request arrived and returns a copy of it, which stays valid after
  // ClearRequests. With no request at all, at(0) throws and ends the test.
  tools::RecordedRequest OnlyRequest() {
    EXPECT_EQ(backend.RequestCount(), 1u);
    return backend.Requests().at(0);
  }
};

TEST_F(RequestHandlerTest, PlayerCallsCarryVersionLanguageAndDevice) {
  struct Case {
    std::string route;
    engine::SystemLanguage language;
    bool timestamp;
  };
  // Covers a signed route, which alone gets a timestamp, and a language that falls back: French is
  // sent as "fr", German as "en".
  for (const Case& c : std::vector<Case>{{"/user/data", engine::SystemLanguage::English, false},
                                         {"/user/signed/data", engine::SystemLanguage::French, true},
                                         {"/public/thing", engine::SystemLanguage::German, false}}) {
    SCOPED_TRACE(c.route + " " + engine::SystemLanguageName(c.language));
    // OnlyRequest demands a count of one, so the previous case's request has to go first.
    backend.ClearRequests();
    engine::Application::platform().systemLanguage = c.language;
    auto call = RequestHandler::Post(c.route, JsonNode::Parse(R"({"k":"v"})"), true);
    ASSERT_TRUE(StepUntilSettled(call));
    ASSERT_TRUE(ValueOf(call)) << FailureOf(call).value_or("");
    tools::RecordedRequest sent = OnlyRequest();
    EXPECT_EQ(sent.path, Base() + c.route);
    EXPECT_EQ(sent.Field("k"), "v");
    EXPECT_EQ(sent.Field("app_version"), "0.1.0");
    EXPECT_EQ(sent.Field("language"), c.language == engine::SystemLanguage::French ? "fr" : "en");
    EXPECT_EQ(sent.Field("device"), "android");
    // Player calls carry neither of the credential fields.
    EXPECT_FALSE(sent.Field("token"));
    EXPECT_FALSE(sent.Field("deviceId"));
    ASSERT_EQ(sent.Field("timestamp").has_value(), c.timestamp);
    if (c.timestamp) {
      int64_t stamp = std::stoll(*sent.Field("timestamp"));
      // Compared with a tolerance because the clock moves on between sending the request and this
      // check.
      EXPECT_NEAR(static_cast<double>(stamp), static_cast<double>(sdk::DataCache::GetTimeStamp()), 60000.0);
    }
  }
  // The language sits on the shared platform object and would otherwise stay German for the tests
  // that follow.
  engine::Application::platform().systemLanguage = engine::SystemLanguage::English;
}

TEST_F(RequestHandlerTest, AdministratorCallsNeedAnOpenSessionAndCarryItsCredentials) {
  auto refused = RequestHandler::PostAsAdmin("/app-admin/x", std::nullopt, JsonNode(), true, true, false);
  // Rejected before anything is sent; OnlyRequest further down would count a second request
  // otherwise.
  ASSERT_FALSE(refused.IsPending());
  EXPECT_EQ(CodeOf(refused), ERROR_STATUS::NOT_LOGGED_IN);
  EXPECT_EQ(FailureOf(refused), "You are not logged in.");
  EXPECT_EQ(CountLog(engine::LogLevel::Log, "[web]: You are not logged in."), 1);

  MemberController::SESSIONS.at(ENVIRONMENT::PRODUCTION).Open(JsonNode::Parse(R"({"token":"t0k3n"})"));
  auto call = RequestHandler::PostAsAdmin("/app-admin/x", std::nullopt, JsonNode::Parse(R"({"k":1})"), true, true, false);
  ASSERT_TRUE(StepUntilSettled(call));
  ASSERT_TRUE(ValueOf(call)) << FailureOf(call).value_or("");
  tools::RecordedRequest sent = OnlyRequest();
  EXPECT_EQ(sent.path, Base() + "/app-admin/x");
  // The number 1 of the body arrives as the text "1".
  EXPECT_EQ(sent.Field("k"), "1");
  EXPECT_EQ(sent.Field("device"), "editor");
  // The session was opened without a deviceId, so the fallback made from the device's identifier
  // is sent.
  EXPECT_EQ(sent.Field("deviceId"), "ADMIN_" + engine::Application::platform().deviceUniqueIdentifier);
  EXPECT_EQ(sent.Field("token"), "t0k3n");
  EXPECT_FALSE(sent.Field("app_version"));
  EXPECT_FALSE(sent.Field("language"));
  // No captured log line may contain the session token.
  for (const auto& line : log) EXPECT_EQ(line.message.find("t0k3n"), std::string::npos) << line.message;

  MemberController::LogOut();
  backend.ClearRequests();
  std::string server = "http://backend.test:3000";
  // Called with a server of its own and these flags, the request goes out without a session. Its
  // path starts with "/api", the prefix used when neither slug is present.
  auto open = RequestHandler::PostAsAdmin("/app-admin/y", server, JsonNode(), false, false, true);
  ASSERT_TRUE(StepUntilSettled(open));
  ASSERT_TRUE(ValueOf(open));
  sent = OnlyRequest();
  EXPECT_EQ(sent.path, "/api/app-admin/y");
  EXPECT_FALSE(sent.Field("token"));
  EXPECT_EQ(sent.Field("device"), "editor");
}

// One backend answer together with the outcome expected from it. Code and failure text are
// separate because a rejection can have a text without carrying a code.
struct Envelope {
  std::string name;
  BackendAnswer answer;
  bool isAdmin;
  std::optional<ERROR_STATUS> code;      // expected rejection code
  std::optional<std::string> failure;    // expected failure text; absent: resolves
  bool sessionOpenAfter;
};

// GoogleTest uses this to print the parameter by name in its messages; without it, it would print
// the raw bytes.
std::ostream& operator<<(std::ostream& out, const Envelope& e) { return out << e.name; }

class RequestHandlerEnvelope : public RequestHandlerTest, public ::testing::WithParamInterface<Envelope> {};

TEST_P(RequestHandlerEnvelope, SettlesTheCallAndClosesTheSessionOnlyWhenItShould) {
  const Envelope& e = GetParam();
  // The same answer is set on both routes, so isAdmin alone decides which kind of call receives
  // it.
  backend.SetRoute(Base() + "/app-admin/x", e.answer);
  backend.SetRoute(Base() + "/user/x", e.answer);
  // Opened in every case, player calls included, so that a closed session afterwards can only come
  // from the answer.
  MemberController::SESSIONS.at(ENVIRONMENT::PRODUCTION).Open(JsonNode::Parse(R"({"token":"t"})"));
  auto call = e.isAdmin ? RequestHandler::PostAsAdmin("/app-admin/x", std::nullopt, JsonNode(), true, true, false)
                        : RequestHandler::Post("/user/x", JsonNode(), true);
  ASSERT_TRUE(StepUntilSettled(call));
  // For a call that resolves, both the text and the code are absent, which matches the two nullopt
  // values of the "success" case.
  EXPECT_EQ(FailureOf(call), e.failure);
  EXPECT_EQ(CodeOf(call), e.code);
  EXPECT_EQ(MemberController::IsSessionOpen(), e.sessionOpenAfter);
}

BackendAnswer Errors(std::vector<std::pair<int, std::string>> errors) {
  return {.kind = BackendAnswer::Kind::Errors, .errors = std::move(errors)};
}
// Sends the text as it stands. Despite the kind's name it can be valid JSON, as with {"status":0}.
BackendAnswer Body(std::string body) { return {.kind = BackendAnswer::Kind::Garbage, .body = std::move(body)}; }

// Code 601 closes the session for an administrator call but not for a player call, and no other
// answer here closes it. With several errors the first one counts, so 601 "m" wins over 300. An
// unlisted code such as 4242 is kept as its number. Bodies that are not an object, HTTP failures
// and a refusal without an error element reject with a text but no code.
INSTANTIATE_TEST_SUITE_P(
    Answers, RequestHandlerEnvelope,
    ::testing::Values(
        Envelope{"success", {}, false, std::nullopt, std::nullopt, true},
        Envelope{"wrong_token_admin", Errors({{601, "m"}, {300, "later"}}), true, ERROR_STATUS::WRONG_TOKEN, "m", false},
        Envelope{"wrong_token_player", Errors({{601, "m"}}), false, ERROR_STATUS::WRONG_TOKEN, "m", true},
        Envelope{"unlisted_code", Errors({{4242, "odd"}}), true, static_cast<ERROR_STATUS>(4242), "odd", true},
        Envelope{"no_error_element", Body(R"({"status":0})"), true, std::nullopt,
                 "The backend refused http://backend.test:3000/vantor.football/app-admin/x without saying why", true},
        Envelope{"array_body", Body("[1,2]"), false, std::nullopt, "The answer is not a JSON object", true},
        Envelope{"garbage_body", Body("<html>"), false, std::nullopt, "The answer is not a JSON object", true},
        Envelope{"http_500", {.kind = BackendAnswer::Kind::Http, .status = 500}, true, std::nullopt, "HTTP error 500", true}),
    [](const auto& test) { return test.param.name; });

TEST_F(RequestHandlerTest, StatusOneAloneResolvesWithNoDataAndNoErrors) {
  // The barest successful body: data and errors are both missing, which must read as no data and
  // an empty list.
  backend.SetRoute(Base() + "/user/x", Body(R"({"status":1})"));
  auto call = RequestHandler::Post("/user/x", JsonNode(), false);
  ASSERT_TRUE(StepUntilSettled(call));
  ASSERT_TRUE(ValueOf(call));
  EXPECT_TRUE(ValueOf(call)->IsSuccess());
  EXPECT_FALSE(ValueOf(call)->Data);
  EXPECT_TRUE(ValueOf(call)->Errors.empty());
}

TEST_F(RequestHandlerTest, LogOutClosesOnlyTheProductionSession) {
  MemberController::SESSIONS.at(ENVIRONMENT::PRODUCTION).Open(JsonNode::Parse(R"({"token":"p"})"));
  // A second open session, so the checks can tell closing one environment from closing them all.
  MemberController::SESSIONS.at(ENVIRONMENT::LOCAL).Open(JsonNode::Parse(R"({"token":"l","deviceId":"d"})"));
  EXPECT_TRUE(MemberController::IsSessionOpen());
  MemberController::LogOut();
  EXPECT_FALSE(MemberController::IsSessionOpen());
  EXPECT_FALSE(MemberController::IsSessionOpen(ENVIRONMENT::PRODUCTION));
  EXPECT_TRUE(MemberController::IsSessionOpen(ENVIRONMENT::LOCAL));
  EXPECT_EQ(MemberController::SESSIONS.at(ENVIRONMENT::LOCAL).ToJSON().ToString(), R"({"token":"l","deviceId":"d"})");
}

TEST(APIResponseTest, JsonOrderTextFormAndMaskedSecrets) {
  // The input has its members in another order than the output, which is data, status, errors.
  APIResponse response = APIResponse::FromJSON(JsonNode::Parse(
      R"({"errors":[{"code":601,"message":"bad"},{"code":4242,"message":"odd"}],"status":0,"data":{"token":"abc","user":{"password":"pw","name":"n"}}})"));
  EXPECT_EQ(response.ToJSON().ToString(),
            R"({"data":{"token":"abc","user":{"password":"pw","name":"n"}},"status":0,"errors":[{"code":601,"message":"bad"},{"code":4242,"message":"odd"}]})");
  // The text form masks the token and the nested password, while ToJSON above keeps the real
  // values, so only the text form suits a log. Known codes print by name and unknown ones by
  // number.
  EXPECT_EQ(response.ToString(),
            "Status : ERROR\n"
            R"(Data : {"token":"***","user":{"password":"***","name":"n"}})"
            "\nErrors : [\n\tCode : WRONG_TOKEN\n\tMessage : bad\n\tCode : 4242\n\tMessage : odd\n]");
  // Without data and errors only the status line is printed, with no line break after it.
  EXPECT_EQ(APIResponse().ToString(), "Status : SUCCESS");
  EXPECT_TRUE(APIResponse().IsSuccess());
  EXPECT_FALSE(APIResponse::FailResponse().IsSuccess());
  EXPECT_THROW(APIResponse::FromJSON(JsonNode::Parse("[]")), std::invalid_argument);
}

TEST(LoginResponseTest, NewUserAndMergeFromComeFromTheData) {
  // Both values are read from inside "data" under the keys new_user and mergeFrom, not from the
  // top level.
  sdk::LoginResponse withData(APIResponse::FromJSON(JsonNode::Parse(R"({"status":1,"data":{"new_user":true,"mergeFrom":"m"}})")));
  EXPECT_EQ(withData.IsNewUser, true);
  EXPECT_EQ(withData.MergeFrom, "m");
  // The ready-made valid response has neither a new user nor a merge source.
  const sdk::LoginResponse& valid = sdk::LoginResponse::ValidResponse();
  EXPECT_TRUE(valid.IsSuccess());
  EXPECT_FALSE(valid.IsNewUser);
  EXPECT_FALSE(valid.MergeFrom);
  EXPECT_FALSE(sdk::LoginResponse::InvalidResponse().IsSuccess());
}

}  // namespace

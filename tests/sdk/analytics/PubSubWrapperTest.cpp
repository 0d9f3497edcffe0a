/*
 * Checks the publisher from message encoding to delivery: key reading, the signed token exchange,
 * publishing, retries, logging and the emulator mode. Most tests call Init, step frames until a
 * state or log line appears, then compare what the sink recorded with the log. Token age follows
 * the held wall clock, while the retry delay follows SteadyClock, so a test moves the one it
 * needs. Settings, key and environment have to be in place before Init.
 */
#include "sdk/analytics/PubSubWrapper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "PubSubTestSupport.h"
#include "engine/core/LoadError.h"
#include "platform/crypto/Base64.h"
#include "sdk/analytics/HttpClientManager.h"
#include "sdk/analytics/UtcClock.h"
#include "sdk/services/SteadyClock.h"
#include "support/ClosedPort.h"

using namespace sdk;
using namespace analytics_testing;
using engine::LogLevel;

namespace {

// Undoes the URL form: "-_8" becomes "+/8", is padded to "+/8=" and decodes to the bytes fb ff.
// Input that does not decode gives a marker text, so the comparison fails with something readable.
std::string Decode(std::string text) {
  for (char& c : text) c = c == '-' ? '+' : c == '_' ? '/' : c;
  while (text.size() % 4) text += '=';
  auto bytes = platform::Base64::Decode(text);
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<not base64>";
}

// Cuts the seven characters of the scheme and its space. A request without the header gives an
// empty string.
std::string BearerToken(const tools::SinkRequest& request) {
  return request.authorization ? request.authorization->substr(std::string("Bearer ").size()) : "";
}

TEST(PubSubWrapperStatics, Base64UrlCutsPaddingAndUsesTheUrlAlphabet) {
  struct Case {
    std::vector<uint8_t> bytes;
    std::string text;
  };
  // One zero byte needs two characters, "AA", where plain Base64 would add "==". The bytes fb ff
  // give the values 62, 63 and 60, and the first two are where the alphabets differ.
  for (const Case& c : std::vector<Case>{{{'a', 'b', 'c'}, "YWJj"}, {{0}, "AA"}, {{0xfb, 0xff}, "-_8"}, {{}, ""}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PubSubWrapper::Base64UrlEncode(c.bytes), c.text);
  }
}

TEST(PubSubWrapperStatics, MessageTextEscapesJsonAndReplacesBytesThatAreNotUtf8) {
  struct Case {
    std::string value, written;
  };
  const std::string replacement = "\xEF\xBF\xBD";
  for (const Case& c : std::vector<Case>{
           {"say \"hi\" \\ now", R"(say \"hi\" \\ now)"},
           {"a\nb\tc\x01", R"(a\u000ab\u0009c\u0001)"},
           {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
           {"bad\xFF", "bad" + replacement},
           {"cut\xC3", "cut" + replacement},
           {"overlong\xC0\xAF", "overlong" + replacement + replacement},
           {"surrogate\xED\xA0\x80", "surrogate" + replacement + replacement + replacement},
           {std::string(400, '\xFF'), [&] {
              std::string cut;  // 341 replacements: 1,023 bytes, within the service's 1,024
              for (int i = 0; i < 341; ++i) cut += replacement;
              return cut;
            }()},
       }) {
    SCOPED_TRACE(c.written.substr(0, 40));
    const std::string text = PubSubWrapper::GenerateMessage({"e", 1, {{"k", c.value}}});
    // The event's name and value come before its parameters, and the text is compared exactly,
    // order included.
    EXPECT_EQ(text, R"({"attributes":{"name":"e","value":"1","k":")" + c.written + R"("}})");
    EXPECT_NO_THROW(platform::ParseJson(text));
  }
}

TEST(PubSubWrapperStatics, UseBeforeInitIsRefusedWithItsMessage) {
  // Another test in the same process may have called Init before.
  PubSubWrapper::ResetForTests();
  try {
    PubSubWrapper::SendEvents({}, false, std::nullopt);
    FAIL() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "You must call PubSubWrapper.Init() before using its other static methods");
  }
}

// Names a member of ServiceAccountKey rather than holding the bytes, so one test body can pick
// either packing.
struct KeyPacking {
  std::string name;
  std::string ServiceAccountKey::*file;
};
void PrintTo(const KeyPacking& packing, std::ostream* os) { *os << packing.name; }

class PubSubKeyTest : public PubSubTest, public ::testing::WithParamInterface<KeyPacking> {};

TEST_P(PubSubKeyTest, SignedTokenExchangeThenAPublishOfTwoEvents) {
  UseKey(&(ServiceAccountKey::Get().*GetParam().file));
  // The wall clock stands still, so the claims can be compared with exact numbers.
  const int64_t T = UtcClock::NowSeconds();
  PubSubWrapper::Init();
  ASSERT_TRUE(StepUntil([] { return PubSubWrapper::IsReady(); }));

  auto tokens = sink->Requests("/oauth2/v4/token");
  // The start may ask for more than one token, so only the presence of a request is required and
  // the first one is examined.
  ASSERT_FALSE(tokens.empty());
  const tools::SinkRequest& token = tokens.front();
  EXPECT_EQ(token.status, 200) << token.error;
  EXPECT_EQ(token.contentType, "application/x-www-form-urlencoded");
  const std::string prefix = "grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Ajwt-bearer&assertion=";
  ASSERT_TRUE(token.body.starts_with(prefix)) << token.body;
  const std::string jwt = token.body.substr(prefix.size());
  // The two dots separate header, claims and signature; the text between them is the claims.
  const size_t dot = jwt.find('.');
  const size_t dot2 = jwt.find('.', dot + 1);
  EXPECT_EQ(Decode(jwt.substr(0, dot)), R"({"typ":"JWT","alg":"RS256"})");
  EXPECT_EQ(Decode(jwt.substr(dot + 1, dot2 - dot - 1)),
            R"({"iss":")" + ServiceAccountKey::EMAIL + R"(","scope":"https://www.googleapis.com/auth/pubsub","aud":")" +
                sink->TokenUrl() + R"(","iat":)" + std::to_string(T) + R"(,"exp":)" + std::to_string(T + 3300) + "}");
  // The publisher's own expiry must equal the claim it signed, 3,300 seconds after the issue time.
  EXPECT_EQ(PubSubWrapper::Instance().TokenExpiracy(), T + 3300);

  // Covers how values become text: 1 is written "1", 0.5f "0.5" and true "True".
  std::vector<QuantiflowEvent> events{{"level up", 1, {{"k", std::string("v")}}},
                                      {"gem", 0.5f, {{"flag", true}, {"n", 3}}}};
  PubSubWrapper::SendEvents(events, false, "events [level up_1, gem_2]");
  // Waits for the log line and not for the sink's messages, because the log is checked below and
  // may come later than they do.
  ASSERT_TRUE(StepUntil([this] { return CountLog(LogLevel::Log, "was sent") == 1; }));

  auto publishes = sink->Requests(":publish");
  ASSERT_EQ(publishes.size(), 1u);
  const tools::SinkRequest& publish = publishes[0];
  EXPECT_EQ(publish.status, 200) << publish.error;
  EXPECT_EQ(publish.path, "/v1/projects/vantor-api/topics/user_event:publish");
  EXPECT_EQ(publish.body,
            R"({"messages":[{"attributes":{"name":"level up","value":"1","k":"v"}},)"
            R"({"attributes":{"name":"gem","value":"0.5","flag":"True","n":"3"}}]})");
  EXPECT_EQ(publish.accept, "application/json");
  EXPECT_EQ(publish.contentType, "application/json; charset=utf-8");
  EXPECT_EQ(sink->Messages().size(), 2u);
  EXPECT_EQ(CountLog(LogLevel::Log, "PubSubWrapper: Sending events [level up_1, gem_2]"), 1);
  EXPECT_EQ(CountLog(LogLevel::Log, "PubSubWrapper: Message containing events [level up_1, gem_2] was sent"), 1);
  // Neither the token nor the key file's password may reach the log, even when everything
  // succeeds.
  EXPECT_FALSE(LogHolds(BearerToken(publish)));
  EXPECT_FALSE(LogHolds(ServiceAccountKey::PASSWORD));
}

// Test names may hold only letters, digits and underscores, so the name is cut at its first space:
// "legacy RC2-40" becomes "legacy".
INSTANTIATE_TEST_SUITE_P(Packings, PubSubKeyTest,
                         ::testing::Values(KeyPacking{"legacy RC2-40", &ServiceAccountKey::legacyP12},
                                           KeyPacking{"modern AES-256", &ServiceAccountKey::modernP12}),
                         [](const auto& test) { return test.param.name.substr(0, test.param.name.find(' ')); });

TEST_F(PubSubTest, TokenIsRefreshedFromFiftyMinutesOnAndNotBefore) {
  // The test later moves the clock forward by 3,000 seconds. Starting that far back keeps the
  // second token's issue time from lying in the future for the sink, and the first still has 300
  // of its 3,300 seconds left.
  now -= std::chrono::seconds(3000);  // the sink checks the claims against its own clock
  PubSubWrapper::Init();
  ASSERT_TRUE(StepUntil([] { return PubSubWrapper::IsReady(); }));
  // The start may fetch twice (Init and the first IsReady); both are queued by now.
  ASSERT_TRUE(StepUntil([] { return HttpClientManager::Instance().QueuedCount() == 0; }));
  const size_t fetched = sink->Requests("/token").size();

  // Moves the clock by the given seconds from where it stands, so 2999 followed by 1 reaches
  // 3,000. Returns false if no message arrives in time.
  auto publishAt = [this](int seconds) {
    now += std::chrono::seconds(seconds);
    const size_t before = sink->Messages().size();  // the request leaves at once, on the I/O thread
    PubSubWrapper::SetUserProperty({{"p", seconds}}, std::nullopt);
    return StepUntil([&] { return sink->Messages().size() > before; });
  };
  ASSERT_TRUE(publishAt(2999));
  EXPECT_EQ(sink->Requests("/token").size(), fetched) << "T + 2999 still uses the token";
  sink->RevokeTokens();  // only a new token gets through now
  ASSERT_TRUE(publishAt(1));
  // Exactly one more request: the new token was fetched because of its age, before the publish,
  // and not after a 401.
  EXPECT_EQ(sink->Requests("/token").size(), fetched + 1) << "T + 3000 fetches a new one first";
  EXPECT_EQ(sink->Requests(":publish").back().status, 200);
}

// A key file that cannot be used, either absent, opened with the wrong password or cut short.
struct KeyFailure {
  std::string name;
  std::optional<std::string> file;  // none: no file
  std::string password;
};
void PrintTo(const KeyFailure& failure, std::ostream* os) { *os << failure.name; }

class PubSubKeyFailureTest : public PubSubTest, public ::testing::WithParamInterface<KeyFailure> {};

TEST_P(PubSubKeyFailureTest, IsReportedOnceAndEveryPublishIsDropped) {
  const KeyFailure& failure = GetParam();
  // A null pointer makes UseKey leave the folder without a key file.
  UseKey(failure.file ? &*failure.file : nullptr);
  WriteSettings(*sink, std::nullopt, failure.password);
  PubSubWrapper::Init();
  // IsReady turns true although there is no usable key. Callers go on publishing, and the
  // publisher drops what they send.
  ASSERT_TRUE(StepUntil([] { return PubSubWrapper::IsReady(); }));
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(PubSubWrapper::IsReady());
    // Rounds 0, 2 and 4 flush and the others do not, so both ways of sending are covered.
    PubSubWrapper::SendEvents({{"e", 1, {}}}, i % 2 == 0, "event [e_1]");
    // Gives a repeated error or a stray request time to show up; the five rounds take at least 0.3
    // seconds.
    StepFor(0.06);
  }
  EXPECT_EQ(CountLog(LogLevel::Error, PubSubWrapper::KEY_ERROR), 1);
  // No token request is made either, since there is no key to sign one with.
  EXPECT_TRUE(sink->Requests().empty());
  EXPECT_FALSE(LogHolds(failure.password));
}

// The names go into the test names unchanged, so they must keep to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, PubSubKeyFailureTest,
    ::testing::Values(KeyFailure{"missing", std::nullopt, ServiceAccountKey::PASSWORD},
                      KeyFailure{"wrong_password", ServiceAccountKey::Get().legacyP12, "asdfghjklz"},
                      KeyFailure{"damaged", ServiceAccountKey::Get().legacyP12.substr(0, 700), ServiceAccountKey::PASSWORD}),
    [](const auto& test) { return test.param.name; });

TEST_F(PubSubTest, ErrorAnswersAreLoggedWithTheirStatusAnd401ForcesANewToken) {
  PubSubWrapper::Init();
  ASSERT_TRUE(StepUntil([] { return PubSubWrapper::IsReady(); }));
  // The publisher does not learn of this until its next publish is refused.
  sink->RevokeTokens();
  PubSubWrapper::SendEvents({{"e", 1, {}}}, false, std::nullopt);
  ASSERT_TRUE(StepUntil([this] { return CountLog(LogLevel::Error, "PushMessage failed : HTTP 401") == 1; }));
  // An expiry of 0 counts as passed, so the next publish fetches a token first.
  EXPECT_EQ(PubSubWrapper::Instance().TokenExpiracy(), 0);
  EXPECT_TRUE(PubSubWrapper::IsReady()) << "an error answer changes no flag";

  PubSubWrapper::SendEvents({{"flushed", 1, {}}}, true, "event [flushed_1]");
  // The refused event is not sent again: the only message to arrive is the flushed one.
  ASSERT_TRUE(StepUntil([this] { return sink->Messages().size() == 1; })) << "a new token first, then the push";
  EXPECT_EQ(sink->Messages()[0].attributes[0].second, "flushed");

  sink->AnswerPublishesWith(503);
  PubSubWrapper::SendEvents({{"lost", 1, {}}}, true, "event [lost_1]");
  ASSERT_TRUE(StepUntil([this] {
    auto publishes = sink->Requests(":publish");
    return !publishes.empty() && publishes.back().status == 503;
  }));
  // Leaves time for a log line that should not come.
  StepFor(0.05);
  // The one line is from the 401 above, whose event was sent without flushing. The 503 adds none.
  EXPECT_EQ(CountLog(LogLevel::Error, "PushMessage failed"), 1) << "flushing pushes log nothing";
  // The first send had no description to log, and the flushing ones log nothing even though they
  // have one.
  EXPECT_EQ(CountLog(LogLevel::Log, "PubSubWrapper:"), 0);
}

// A way for the token request to fail, with the reason text expected in the log.
struct TokenFailure {
  std::string name;
  int status;  // the sink's answer; 0: the endpoint is down
  std::string body;
  std::string logged;
};
void PrintTo(const TokenFailure& failure, std::ostream* os) { *os << failure.name; }

// RunClock drives the retries by hand. The IsReady call in each round is what starts a fetch that
// has come due, and waiting for its end keeps the clock from running past an attempt still under
// way.
class PubSubTokenFailureTest : public PubSubTest, public ::testing::WithParamInterface<TokenFailure> {
 protected:
  // Steps the steady clock by `step` for `span`, letting each fetch that starts end.
  void RunClock(std::chrono::milliseconds span, std::chrono::milliseconds step = std::chrono::milliseconds(100)) {
    for (auto passed = std::chrono::milliseconds(0); passed < span; passed += step) {
      steady += step;
      PubSubWrapper::IsReady();
      ASSERT_TRUE(StepUntil([] { return !PubSubWrapper::IsFetchingToken(); }));
    }
  }
  std::chrono::steady_clock::time_point steady = std::chrono::steady_clock::now();
};

TEST_P(PubSubTokenFailureTest, IsAskedAgainAfterABackOffLoggedOnceAndNothingIsSentWithoutAToken) {
  const TokenFailure& failure = GetParam();
  // Set before Init, so the first failure and the back-off after it are timed by the held clock.
  SteadyClock::SetForTests([this] { return steady; });
  testing_support::ClosedPort closed;
  if (failure.status == 0) {
    WriteSettings(*sink, std::nullopt, ServiceAccountKey::PASSWORD,
                  "https://localhost:" + std::to_string(closed.port()) + tools::PubSubSink::TOKEN_PATH);
  } else {
    sink->AnswerTokensWith(failure.status, failure.body);
  }
  PubSubWrapper::Init();
  ASSERT_TRUE(StepUntil([] { return !PubSubWrapper::IsFetchingToken(); }));
  // Sent while there is no token, so it has to wait inside the publisher.
  PubSubWrapper::SendEvents({{"held", 1, {}}}, false, "event [held_1]");
  RunClock(std::chrono::seconds(60));

  EXPECT_FALSE(PubSubWrapper::IsReady());
  // The 60 seconds pass in 600 rounds of 100 ms. Asking in each round would give hundreds of
  // failures; 5 to 8 shows the growing delay and also that the publisher does not give up.
  EXPECT_GE(PubSubWrapper::Instance().FailedTokenFetches(), 5);
  EXPECT_LE(PubSubWrapper::Instance().FailedTokenFetches(), 8);
  if (failure.status) {
    // Each failure matches one request at the sink. With the endpoint down nothing reaches the
    // sink, so there is nothing to count.
    EXPECT_EQ(sink->Requests("/token").size(), size_t(PubSubWrapper::Instance().FailedTokenFetches()));
  }
  // The first count allows one failure line of whatever reason; the next requires that line to
  // carry the expected reason.
  EXPECT_EQ(CountLog(LogLevel::Error, "GetAccessToken failed"), 1);
  EXPECT_EQ(CountLog(LogLevel::Error, "GetAccessToken failed : " + failure.logged), 1);
  EXPECT_TRUE(sink->Requests(":publish").empty()) << "no publish without a token";
  EXPECT_EQ(PubSubWrapper::Instance().WaitingPushCount(), 1u);
  if (!failure.status) return;  // the closed port does not come back

  // Read before the sink recovers, because the success line has to name this number.
  const int failed = PubSubWrapper::Instance().FailedTokenFetches();
  // Passing 0 lifts the forced answer, and the sink issues tokens again.
  sink->AnswerTokensWith(0);
  // Has to outlast whatever back-off is still running. Steps of one second are enough, as the
  // attempts are not counted here.
  RunClock(std::chrono::seconds(80), std::chrono::seconds(1));
  EXPECT_TRUE(PubSubWrapper::IsReady());
  EXPECT_EQ(CountLog(LogLevel::Log, "an access token was fetched after"), 1);
  EXPECT_EQ(CountLog(LogLevel::Log, "PubSubWrapper: an access token was fetched after " + std::to_string(failed) +
                                         " failed attempts"),
            1);
  ASSERT_TRUE(StepUntil([this] { return sink->Messages().size() == 1; })) << "the held publish goes with the token";
  const tools::SinkRequest publish = sink->Requests(":publish").at(0);
  EXPECT_EQ(publish.status, 200) << publish.error;
  EXPECT_FALSE(BearerToken(publish).empty());
}

// Two kinds come with status 200: an answer counts as a failure too when it is not a JSON object
// or holds no token.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PubSubTokenFailureTest,
    ::testing::Values(TokenFailure{"endpoint_down", 0, "", ""},
                      TokenFailure{"http_500", 500, R"({"error":"backend"})", "HTTP 500"},
                      TokenFailure{"garbage_answer", 200, "<html>", "the token answer is not a JSON object"},
                      TokenFailure{"no_token", 200, R"({"token_type":"Bearer"})", "the answer holds no access token"}),
    [](const auto& test) { return test.param.name; });

// A line is logged when the reason differs from the previous one, not once per reason for good.
// With the failure at Init the answers run 500, 500, 503, 503, 500: the first, third and fifth are
// logged, which gives two lines for 500 and one for 503.
TEST_F(PubSubTest, EachNewKindOfTokenFailureIsLoggedOnce) {
  auto steady = std::chrono::steady_clock::now();
  SteadyClock::SetForTests([&steady] { return steady; });
  sink->AnswerTokensWith(500);
  PubSubWrapper::Init();
  ASSERT_TRUE(StepUntil([] { return !PubSubWrapper::IsFetchingToken(); }));
  for (int status : {500, 503, 503, 500}) {
    sink->AnswerTokensWith(status);
    // Twice the longest delay makes the next attempt due whatever the back-off has grown to.
    steady += PubSubWrapper::LONGEST_RETRY_DELAY * 2;
    PubSubWrapper::IsReady();
    ASSERT_TRUE(StepUntil([] { return !PubSubWrapper::IsFetchingToken(); }));
  }
  EXPECT_EQ(CountLog(LogLevel::Error, "GetAccessToken failed : HTTP 500"), 2);
  EXPECT_EQ(CountLog(LogLevel::Error, "GetAccessToken failed : HTTP 503"), 1);
}

TEST_F(PubSubTest, ServerWhoseCertificateTheConfiguredCaDidNotSignIsRefused) {
  auto stranger = MakeSink(true);
  // The endpoints remain those of the running sink; only the trusted CA is the other one's.
  WriteSettings(*sink, stranger->CaFile());
  PubSubWrapper::Init();
  ASSERT_TRUE(StepUntil([this] { return CountLog(LogLevel::Error, "GetAccessToken failed : ") > 0; }));
  EXPECT_FALSE(PubSubWrapper::IsReady());
  // The connection fails during the TLS handshake, before a request could be sent.
  EXPECT_TRUE(sink->Requests().empty());
  // The wording comes from the TLS library, so either term is accepted.
  EXPECT_TRUE(CountLog(LogLevel::Error, "certificate") > 0 || CountLog(LogLevel::Error, "SSL") > 0);
}

TEST_F(PubSubTest, EmulatorGetsPlainPublishesWithoutTokenWithinTheServiceLimits) {
  auto emulator = MakeSink(false);
  // The variable selects the emulator and must be set before Init.
  setenv(PubSubWrapper::EMULATOR_VARIABLE.c_str(), emulator->HostAndPort().c_str(), 1);
  PubSubWrapper::Init();
  // True without a single step, since there is neither a key to read nor a token to fetch.
  EXPECT_TRUE(PubSubWrapper::IsReady());

  PubSubWrapper::SetUserProperty({{"user_id", std::string("u1")}, {"nb_sessions", 3}, {"staff", false}}, std::nullopt);
  ASSERT_TRUE(StepUntil([&] { return emulator->Messages().size() == 1; }));
  const tools::SinkMessage snapshot = emulator->Messages()[0];
  EXPECT_EQ(snapshot.topic, "user_property");
  // The attributes arrive in key order, not in the order given above, and a property message has
  // no name or value entry.
  EXPECT_EQ(snapshot.attributes, (std::vector<std::pair<std::string, std::string>>{
                                     {"nb_sessions", "3"}, {"staff", "False"}, {"user_id", "u1"}}));
  EXPECT_FALSE(emulator->Requests()[0].authorization);
  EXPECT_EQ(emulator->Requests()[0].path, "/v1/projects/vantor-api/topics/user_property:publish");

  // One event more than a request may hold, so the batch has to be split into 1,000 and 1.
  std::vector<QuantiflowEvent> batch(1001, QuantiflowEvent{"tick", 1, {}});
  QuantiflowEvent& wide = batch[0];
  // The keys run from p100 to p219. Name and value take two of the 100 places, so p100 to p197
  // stay and the other 22 are dropped, each with a warning.
  for (int i = 0; i < 120; ++i) wide.parameters[std::string("p") + std::to_string(100 + i)] = i;
  QuantiflowEvent& heavy = batch[1];
  std::string accented = "a";
  // One byte and 600 two-byte characters make 1,201 bytes. The characters start at odd offsets, so
  // a cut at 1,024 would split the one at offset 1,023 and the text has to end at 1,023.
  for (int i = 0; i < 600; ++i) accented += "\xC3\xA9";
  // A key of 300 bytes is over the limit of 256, so the whole entry goes and is not shortened.
  heavy.parameters[std::string(300, 'k')] = std::string("dropped");
  heavy.parameters["long"] = accented;
  PubSubWrapper::SendEvents(batch, false, std::nullopt);
  // The sink keeps a publish's messages before it records the request itself.
  ASSERT_TRUE(StepUntil(
      [&] { return emulator->Messages().size() == 1002 && emulator->Requests("user_event").size() >= 2; }));

  auto publishes = emulator->Requests("user_event");
  ASSERT_EQ(publishes.size(), 2u) << "1,000 messages at most per request";
  EXPECT_EQ(publishes[0].status, 200) << publishes[0].error;
  EXPECT_EQ(publishes[1].status, 200) << publishes[1].error;
  const auto messages = emulator->Messages();
  // Index 0 is the property message sent earlier, so the batch starts at 1.
  EXPECT_EQ(messages[1].attributes.size(), 100u);
  EXPECT_EQ(messages[1].attributes.back().first, "p197");
  // Name, value and "long" are left once the entry with the oversized key is gone.
  ASSERT_EQ(messages[2].attributes.size(), 3u);
  EXPECT_EQ(messages[2].attributes[2].first, "long");
  EXPECT_EQ(messages[2].attributes[2].second, accented.substr(0, 1023)) << "cut before a split character";
  EXPECT_EQ(CountLog(LogLevel::Warning, "was dropped: a message has at most 100 attributes"), 22);
  EXPECT_EQ(CountLog(LogLevel::Warning, "was dropped: its key is longer than 256 bytes"), 1);
  EXPECT_EQ(CountLog(LogLevel::Warning, "'long' was cut to 1024 bytes"), 1);
  EXPECT_TRUE(sink->Requests().empty()) << "no token asked for";
  HttpClientManager::ResetForTests();  // before the emulator stops: it would wait for the kept-open connection
}

// Posts straight through the HTTP client, without Init, to pin down what the emulator itself
// accepts. The media type decides: its case, a space before the semicolon and parameters after it
// make no difference, while a missing or different type gets 404.
TEST_F(PubSubTest, EmulatorFindsNoPublishThatIsNotJson) {
  auto emulator = MakeSink(false);
  const std::string url = "http://" + emulator->HostAndPort() + PubSubWrapper::TOPICS_PATH + "user_event:publish";
  struct Case {
    std::string contentType;
    int status;
  };
  for (const Case& c : std::vector<Case>{{"text/plain; charset=utf-8", 404},
                                         {"", 404},
                                         {"application/json", 200},
                                         {"Application/JSON ; charset=utf-8", 200}}) {
    SCOPED_TRACE(c.contentType);
    auto post = HttpClientManager::PostAsync(url, {R"({"messages":[{"attributes":{"name":"e"}}]})", c.contentType});
    ASSERT_TRUE(StepUntil([&] { return !post.IsPending(); }));
    post.Then([&](const platform::HttpResponse& response) { EXPECT_EQ(response.status, c.status); });
  }
  // The emulator is a local and goes before the fixture's destructor runs, so the connection has
  // to be closed here.
  HttpClientManager::ResetForTests();
}

}  // namespace

namespace {

TEST_F(PubSubTest, BrokenSettingsFileIsRefusedWithoutQuotingThePassword) {
  const std::filesystem::path file = dataFolder.path() / "broken.json";
  // A raw control character is not allowed inside a JSON string, so parsing fails right after the
  // password, where an error message that quotes its surroundings would show it.
  std::ofstream(file) << R"({"keyFilePassword": "zxcvbnmasd)" << '\x01' << R"("})";  // a control character in the string
  setenv(PubSubSettings::ENVIRONMENT_VARIABLE.c_str(), file.c_str(), 1);
  try {
    PubSubWrapper::Init();
    FAIL() << "no error";
  } catch (const engine::LoadError& e) {
    // The message must still name the file, so that the broken settings can be found without their
    // contents being shown.
    EXPECT_EQ(std::string(e.what()).find("zxcvbnmasd"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("broken.json"), std::string::npos) << e.what();
  }
}

}  // namespace

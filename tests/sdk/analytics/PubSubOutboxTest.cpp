// The publisher with its outbox on, against the loopback sink (signed flow).
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>

#include "PubSubTestSupport.h"
#include "platform/json/Json.h"
#include "sdk/analytics/PubSubWrapper.h"

using namespace sdk;
using engine::LogLevel;

namespace analytics_testing {
namespace {

// A status the sink answers with, and whether the request must still be in the outbox afterwards.
struct AnswerCase {
  int status;
  bool kept;
};

// GoogleTest prints the parameter with this, for example "HTTP 429: kept".
std::ostream& operator<<(std::ostream& out, const AnswerCase& c) {
  return out << "HTTP " << c.status << (c.kept ? ": kept" : ": removed");
}

// The base constructor has already written settings without an outbox. This one writes a second
// file with the outbox enabled and points the variable at it, which has to happen before Init.
class PubSubOutboxTest : public PubSubTest, public testing::WithParamInterface<AnswerCase> {
 protected:
  PubSubOutboxTest() {
    const std::filesystem::path file = dataFolder.path() / "pubsub-outbox-settings.json";
    platform::Json settings = {{"keyFilePassword", ServiceAccountKey::PASSWORD},
                               {"serviceAccount", ServiceAccountKey::EMAIL},
                               {"pubSubEndpoint", sink->BaseUrl()},
                               {"tokenEndpoint", sink->TokenUrl()},
                               {"caBundle", sink->CaFile()},
                               {"outbox", {{"enabled", true}}}};
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(file) << settings.dump();
    // The last argument must be 1: the base constructor has set the variable already, and 0 would
    // keep its value.
    setenv(PubSubSettings::ENVIRONMENT_VARIABLE.c_str(), file.c_str(), 1);
  }
};

// 2xx and a refusal for good remove the request (the refusal with its error
// line); 401, 408, 429 and 5xx keep it for a later attempt.
TEST_P(PubSubOutboxTest, ThePeersAnswerDecidesWhetherTheRequestStays) {
  const AnswerCase& c = GetParam();
  PubSubWrapper::Init();
  ASSERT_TRUE(StepUntil([] { return PubSubWrapper::IsReady(); }));
  AnalyticsOutbox* outbox = PubSubWrapper::Instance().Outbox();
  ASSERT_NE(outbox, nullptr);
  // For 200 the argument is 0, which forces no status and leaves the sink to accept the publish
  // itself.
  sink->AnswerPublishesWith(c.status == 200 ? 0 : c.status);
  PubSubWrapper::SetUserProperty({{"p", 1}}, std::nullopt);
  EXPECT_EQ(outbox->StoredCount(), 1u) << "stored before it is sent";
  const std::string failure = "PushMessage failed : HTTP " + std::to_string(c.status);
  if (c.status == 200) {
    ASSERT_TRUE(StepUntil([outbox] { return outbox->StoredCount() == 0; }));
    EXPECT_EQ(sink->Messages().size(), 1u);
  } else {
    // A kept request leaves the count at 1 from start to end, so the count cannot show that the
    // answer has arrived. The error line does, and the count is read after it.
    ASSERT_TRUE(StepUntil([&] { return CountLog(LogLevel::Error, failure) > 0; }));
    EXPECT_EQ(outbox->StoredCount(), c.kept ? 1u : 0u);
  }
}

// 401 is kept while 400, 403 and 404 are not, so 4xx is not treated as one group.
INSTANTIATE_TEST_SUITE_P(Answers, PubSubOutboxTest,
                         testing::Values(AnswerCase{200, false}, AnswerCase{400, false}, AnswerCase{403, false},
                                         AnswerCase{404, false}, AnswerCase{401, true}, AnswerCase{408, true},
                                         AnswerCase{429, true}, AnswerCase{500, true}, AnswerCase{503, true}));

// A kept request goes again after the back-off, with a fresh token after a
// 401, and then leaves the outbox.
TEST_F(PubSubOutboxTest, AKeptRequestIsSentAgainAndThenLeaves) {
  PubSubWrapper::Init();
  ASSERT_TRUE(StepUntil([] { return PubSubWrapper::IsReady(); }));
  AnalyticsOutbox* outbox = PubSubWrapper::Instance().Outbox();
  ASSERT_NE(outbox, nullptr);
  // The publisher still holds the token it fetched, so its first attempt is bound to get a 401.
  sink->RevokeTokens();
  PubSubWrapper::SetUserProperty({{"p", 1}}, std::nullopt);
  ASSERT_TRUE(StepUntil([this] { return CountLog(LogLevel::Error, "PushMessage failed : HTTP 401") > 0; }));
  // Counted after the 401, so that tokens fetched during the start do not pass for the new one.
  const size_t tokens = sink->Requests("/token").size();
  // StepUntil's default of 10 real seconds has to cover the back-off and the second attempt.
  ASSERT_TRUE(StepUntil([outbox] { return outbox->StoredCount() == 0; }));
  // One message in all: the refused attempt delivered nothing and the repeat delivered no
  // duplicate.
  EXPECT_EQ(sink->Messages().size(), 1u);
  EXPECT_GT(sink->Requests("/token").size(), tokens) << "a fresh token for the second attempt";
}

}  // namespace
}  // namespace analytics_testing

/*
 * Checks the stored queue of publish requests: the order it hands them out, what survives a
 * restart, the wait after a failure and the limits on its size. The outbox passes an entry to the
 * fixture's callback, which appends a copy to handed; the test then reports an outcome through
 * Complete, and that decides whether the entry goes or stays and when the next one comes. Frames
 * have to be stepped for entries to arrive. Opening a second outbox on the same data folder plays
 * the part of the next run.
 */
#include "sdk/analytics/AnalyticsOutbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "sdk/services/MainThreadExecutor.h"
#include "support/EngineTest.h"

using namespace sdk;

namespace {

// A publish body of `messages` messages, the first with id `id`.
std::string Body(int id, int messages = 1) {
  // The ids make each message traceable to its body: Body(7, 2) holds the ids 7.0 and 7.1.
  std::string body = "{\"messages\":[";
  for (int i = 0; i < messages; ++i) {
    if (i) body += ',';
    body += "{\"attributes\":{\"id\":\"" + std::to_string(id) + "." + std::to_string(i) + "\"}}";
  }
  return body + "]}";
}

class AnalyticsOutboxTest : public testing_support::EngineTest {
 protected:
  AnalyticsOutboxTest() { MainThreadExecutor::initMainThread(true); }

  // The default limits, 100,000 messages and 64 MiB, are far above what the tests without limits
  // of their own store, so nothing is dropped there.
  std::unique_ptr<AnalyticsOutbox> Open(OutboxSettings settings = {true, 100000, 67108864}) {
    return std::make_unique<AnalyticsOutbox>(dataFolder.path(), settings,
                                             [this](const AnalyticsOutbox::Entry& entry) { handed.push_back(entry); });
  }
  // Steps frames until `count` entries have been handed out, within 10 s.
  bool StepUntilHanded(size_t count) {
    // A real-time deadline turns an entry that does not come into a false result instead of an
    // endless loop.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (handed.size() < count && std::chrono::steady_clock::now() < until) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return handed.size() >= count;
  }

  std::vector<AnalyticsOutbox::Entry> handed;
};

// Stored before it is handed out, one at a time and oldest first; it leaves
// only when delivered or refused, and what one run left the next hands out
// before anything new.
TEST_F(AnalyticsOutboxTest, EntriesGoOutOldestFirstOneAtATimeAndStayUntilDelivered) {
  auto outbox = Open();
  for (int id = 1; id <= 3; ++id) outbox->Add("http://peer/" + std::to_string(id), Body(id));
  EXPECT_EQ(outbox->StoredCount(), 3u);
  ASSERT_TRUE(StepUntilHanded(1));
  // Thirty more frames without a Complete give a second entry the chance to slip out while the
  // first is still open.
  Step(30);
  ASSERT_EQ(handed.size(), 1u) << "one at a time";
  EXPECT_EQ(handed[0].route, "http://peer/1");
  EXPECT_EQ(handed[0].body, Body(1));
  outbox->Complete(handed[0].id, AnalyticsOutbox::Outcome::Delivered);
  ASSERT_TRUE(StepUntilHanded(2));
  EXPECT_EQ(handed[1].body, Body(2));
  outbox->Complete(handed[1].id, AnalyticsOutbox::Outcome::Refused);
  ASSERT_TRUE(StepUntilHanded(3));
  EXPECT_EQ(handed[2].body, Body(3));
  EXPECT_EQ(outbox->StoredCount(), 1u) << "the one out stays stored";

  // The old outbox is closed before the new one opens on the same folder, and handed is cleared so
  // that its indexes start again at 0.
  outbox.reset();  // a quit with the third still out
  handed.clear();
  outbox = Open();
  outbox->Add("http://peer/4", Body(4));
  ASSERT_TRUE(StepUntilHanded(1));
  EXPECT_EQ(handed[0].body, Body(3)) << "what the last run left goes first";
  outbox->Complete(handed[0].id, AnalyticsOutbox::Outcome::Delivered);
  ASSERT_TRUE(StepUntilHanded(2));
  EXPECT_EQ(handed[1].body, Body(4));
  outbox->Complete(handed[1].id, AnalyticsOutbox::Outcome::Delivered);
  outbox.reset();
  // A fresh outbox counts what is on disk, so 0 shows that the deliveries were removed from
  // storage and not just from memory.
  EXPECT_EQ(Open()->StoredCount(), 0u);
}

TEST_F(AnalyticsOutboxTest, AFailureKeepsTheEntryForAnAttemptAfterTheBackOff) {
  auto outbox = Open();
  outbox->Add("http://peer/1", Body(1));
  ASSERT_TRUE(StepUntilHanded(1));
  // Taken before Complete, so the measured time cannot come out shorter than the real back-off.
  auto failed = std::chrono::steady_clock::now();
  outbox->Complete(handed[0].id, AnalyticsOutbox::Outcome::Failed);
  ASSERT_TRUE(StepUntilHanded(2));
  EXPECT_GE(std::chrono::steady_clock::now() - failed, AnalyticsOutbox::FIRST_BACKOFF / 2)
      << "the first back-off is drawn between half a second and a second";
  EXPECT_EQ(handed[1].id, handed[0].id);
  EXPECT_EQ(handed[1].body, Body(1));
}

struct LimitCase {
  int64_t maxMessages;
  int64_t maxBytes;
  int messagesPerBody;
  int bodies;
  // Counts bodies, not messages: with 2 messages per body and room for 4 messages, kept is 2.
  size_t kept;
  std::string warning;
};

std::ostream& operator<<(std::ostream& out, const LimitCase& c) {
  return out << c.bodies << " bodies of " << c.messagesPerBody << " messages, at most " << c.maxMessages
             << " messages and " << c.maxBytes << " bytes";
}

class OutboxLimitTest : public AnalyticsOutboxTest, public testing::WithParamInterface<LimitCase> {};

// Over either limit the oldest go, with one warning for the overflow.
TEST_P(OutboxLimitTest, TheOldestGoWithOneWarningAndACount) {
  const LimitCase& c = GetParam();
  auto outbox = Open({true, c.maxMessages, c.maxBytes});
  for (int id = 1; id <= c.bodies; ++id) outbox->Add("http://peer", Body(id, c.messagesPerBody));
  EXPECT_EQ(outbox->StoredCount(), c.kept);
  ASSERT_TRUE(StepUntilHanded(1));
  Step(2);
  // The two counts belong together: one warning from the outbox in all, and it is the one with the
  // expected figures.
  EXPECT_EQ(CountLog(engine::LogLevel::Warning, "AnalyticsOutbox"), 1);
  EXPECT_EQ(CountLog(engine::LogLevel::Warning, c.warning), 1) << "expected: " << c.warning;
  // Delivering each in turn: the kept ones are the newest, in order (the
  // first handed out may be one dropped while it was out).
  while (handed.size() <= static_cast<size_t>(c.bodies)) {
    // This may name an entry that was already dropped while out; completing it must still let the
    // next one through. The loop allows one hand-out more than there are bodies for that case.
    outbox->Complete(handed.back().id, AnalyticsOutbox::Outcome::Delivered);
    if (outbox->StoredCount() == 0) break;
    ASSERT_TRUE(StepUntilHanded(handed.size() + 1));
  }
  ASSERT_GE(handed.size(), c.kept);
  // Compared from the end, because a dropped entry may stand first in handed. With 8 bodies and 5
  // kept, the last five must be Body(4) to Body(8).
  for (size_t i = 0; i < c.kept; ++i) {
    EXPECT_EQ(handed[handed.size() - c.kept + i].body, Body(c.bodies - static_cast<int>(c.kept) + 1 + static_cast<int>(i), c.messagesPerBody));
  }
}

// Bodies with one message and a one-digit id all have this length, 42 bytes, so a limit of three
// times that (126) holds exactly three of them.
const int64_t kOneBody = static_cast<int64_t>(Body(1).size());

INSTANTIATE_TEST_SUITE_P(
    Limits, OutboxLimitTest,
    testing::Values(LimitCase{5, 67108864, 1, 8, 5, "dropped the 3 oldest requests (3 messages)"},
                    LimitCase{100000, 3 * kOneBody, 1, 8, 3, "dropped the 5 oldest requests (5 messages)"},
                    LimitCase{4, 67108864, 2, 4, 2, "dropped the 2 oldest requests (4 messages)"}));

TEST(AnalyticsOutboxCount, MessagesAreCountedByTheirOpenerOnly) {
  EXPECT_EQ(AnalyticsOutbox::CountMessages(Body(1, 3)), 3);
  // In the JSON text the quotes inside the value carry backslashes, so the value does not match
  // the plain opener that starts a message.
  EXPECT_EQ(AnalyticsOutbox::CountMessages("{\"messages\":[{\"attributes\":{\"k\":\"{\\\"attributes\\\":\"}}]}"), 1)
      << "an escaped opener inside a value is not a message";
}

}  // namespace

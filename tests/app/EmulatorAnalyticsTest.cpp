// The game's analytics against Google's own Pub/Sub emulator: what two
// headless runs publish is pulled back from subscriptions on both topics.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"
#include "support/PubSubEmulator.h"
#include "support/TempDir.h"

namespace {

#ifdef FOOTBALL_GAME

using testing_support::PubSubEmulator;
using Messages = std::vector<PubSubEmulator::Message>;

class EmulatorAnalyticsTest : public testing::Test {
 protected:
  void SetUp() override {
    // A skip returns from here at once, so `emulator` stays null; the test body does not run, but
    // TearDown still does.
    if (const std::string missing = PubSubEmulator::MissingReason(); !missing.empty()) GTEST_SKIP() << missing;
    emulator = &PubSubEmulator::Shared();
    // A subscription of its own for each run of a test (repeats included).
    static int runs = 0;
    // The counter is static because each test run gets a new fixture object. The first run's names
    // end in "-1", a repeat's in "-2", so a repeat does not pull from an earlier run's
    // subscription.
    suffix = "-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
             std::to_string(++runs);
    // The subscriptions must exist before the game starts: Pub/Sub delivers to a subscription only
    // what is published after its creation.
    for (const char* topic : {"user_event", "user_property"}) {
      emulator->CreateTopic(topic);
      emulator->CreateSubscription(topic, topic + suffix);
    }
    // The game is a child process and inherits this variable, so it has to be set before Run.
    setenv("PUBSUB_EMULATOR_HOST", emulator->HostAndPort().c_str(), 1);
  }
  void TearDown() override { unsetenv("PUBSUB_EMULATOR_HOST"); }

  int Run(int matches) {
    GameProcess game(FOOTBALL_GAME, {"--headless", "--install-mode", "store", "--matches", std::to_string(matches),
                                     "--data-dir", data.path().string()});
    const int status = game.Wait();
    // A run ended by a signal has no exit code; -1 keeps it from passing as 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Pulls `topic`'s subscription into `into` until `done` holds or 30 s pass.
  bool PullUntil(const std::string& topic, Messages& into, const std::function<bool(const Messages&)>& done) {
    const std::string subscription = topic + suffix;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      // Each pull adds to what earlier rounds found, so `done` judges everything received so far.
      for (PubSubEmulator::Message& message : emulator->PullAll(subscription)) into.push_back(std::move(message));
      if (done(into)) return true;
      // The deadline is checked after a pull and its test, so even a late start pulls at least
      // once.
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  static std::string At(const PubSubEmulator::Message& message, const std::string& key) {
    auto it = message.attributes.find(key);
    return it == message.attributes.end() ? "(none)" : it->second;
  }
  // Duplicates collapse, and a message without the key adds "(none)", which lets a caller see that
  // one lacked it.
  static std::set<std::string> Values(const Messages& messages, const std::string& key) {
    std::set<std::string> values;
    for (const PubSubEmulator::Message& message : messages) values.insert(At(message, key));
    return values;
  }

  PubSubEmulator* emulator = nullptr;
  std::string suffix;
  // Shared by the runs of one test, which is how the second finds the user and the stored answer
  // of the first.
  testing_support::TempDir data;
};

TEST_F(EmulatorAnalyticsTest, TwoRunsArriveWithTheConsentTheStaffSnapshotAndTwoSessionsOfOneUser) {
  ASSERT_EQ(Run(3), 0);
  ASSERT_EQ(Run(1), 0);

  Messages events, properties;
  EXPECT_TRUE(PullUntil("user_event", events, [](const Messages& got) {
    return Values(got, "name").count("idfa consent response") > 0;
  }));
  // Waiting for session 2 makes sure that messages of the second run have arrived, not just those
  // of the first.
  EXPECT_TRUE(PullUntil("user_property", properties,
                        [](const Messages& got) { return Values(got, "nb_sessions").count("2") > 0; }));

  // Kept as a list, not a set of values, so that a second consent event would show in the count.
  Messages consents;
  for (const PubSubEmulator::Message& event : events) {
    if (At(event, "name") == "idfa consent response") consents.push_back(event);
  }
  ASSERT_EQ(consents.size(), 1u) << "the second run has the answer stored";
  EXPECT_EQ(At(consents[0], "consent"), "NotDetermined");
  EXPECT_EQ(At(consents[0], "session_number"), "1");

  // The start's snapshot may come before the staff answer; every later one holds it.
  std::set<std::string> staff = Values(properties, "is Vantorer");
  staff.erase("(none)");
  EXPECT_EQ(staff, (std::set<std::string>{"False"})) << "a release build is a store install";
  EXPECT_EQ(Values(events, "session_number"), (std::set<std::string>{"1"})) << "the second run sends no event";
  EXPECT_EQ(Values(properties, "nb_sessions"), (std::set<std::string>{"1", "2"}));
  std::set<std::string> users = Values(events, "user_id");
  // Merging leaves ids already present behind, so one user across both topics gives a size of 1.
  // The size is asserted before begin() is dereferenced.
  users.merge(Values(properties, "user_id"));
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users.begin()->size(), 32u);
  EXPECT_FALSE(Values(events, "id").count("(none)")) << "every event carries its id";
}

#endif

}  // namespace

// The analytics outbox across launches of the game: what a run could not
// publish reaches the peer at a later launch, oldest first, also when a
// launch is killed while it sends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"
#include "platform/json/Json.h"
#include "support/ClosedPort.h"
#include "support/PubSubEmulator.h"
#include "support/TempDir.h"
#include "tools/pubsub_sink/PubSubSink.h"

namespace {

#ifdef FOOTBALL_GAME

using namespace std::chrono_literals;

// A message as its attributes in key order: an event's carry its unique "id",
// a property snapshot's its user and client time.
using Message = std::map<std::string, std::string>;

// Every message of every request the outbox in `data` holds, in storing order.
std::vector<Message> Stored(const std::filesystem::path& data) {
  std::vector<Message> messages;
  sqlite3* db = nullptr;
  const std::string file = (data / "analytics-outbox.db").string();
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return messages;
  }
  sqlite3_stmt* bodies = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT body FROM outbox ORDER BY id", -1, &bodies, nullptr) == SQLITE_OK) {
    while (sqlite3_step(bodies) == SQLITE_ROW) {
      std::string body(static_cast<const char*>(sqlite3_column_blob(bodies, 0)),
                       static_cast<size_t>(sqlite3_column_bytes(bodies, 0)));
      const platform::Json request = platform::ParseJson(body);
      for (const platform::Json& message : request["messages"]) {
        Message read;
        for (const auto& [key, value] : message["attributes"].items()) read[key] = value.get<std::string>();
        messages.push_back(std::move(read));
      }
    }
  }
  sqlite3_finalize(bodies);
  sqlite3_close(db);
  return messages;
}

// The messages the sink took, in arrival order, each once (delivery is at least once).
std::vector<Message> Arrived(const tools::PubSubSink& sink) {
  std::vector<Message> messages;
  std::set<Message> seen;
  for (const tools::SinkMessage& message : sink.Messages()) {
    Message read(message.attributes.begin(), message.attributes.end());
    if (seen.insert(read).second) messages.push_back(std::move(read));
  }
  return messages;
}

class OutboxRunTest : public testing::TestWithParam<bool> {
 protected:
  OutboxRunTest() {
    std::ofstream(dir.path() / "pubsub.json") << platform::Json{{"outbox", {{"enabled", true}}}}.dump();
    setenv("FOOTBALL_PUBSUB_SETTINGS", (dir.path() / "pubsub.json").c_str(), 1);
  }
  ~OutboxRunTest() override {
    unsetenv("FOOTBALL_PUBSUB_SETTINGS");
    unsetenv("PUBSUB_EMULATOR_HOST");
  }
  std::vector<std::string> Args(int matches) const {
    return {"--headless", "--install-mode", "store", "--matches", std::to_string(matches), "--data-dir", data.string()};
  }
  int Run(const std::string& host, int matches) {
    setenv("PUBSUB_EMULATOR_HOST", host.c_str(), 1);
    GameProcess game(FOOTBALL_GAME, Args(matches));
    int status = game.Wait();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Five matches with the peer unreachable: what the outbox then holds.
  std::vector<Message> Outage() {
    testing_support::ClosedPort unreachable;
    EXPECT_EQ(Run("127.0.0.1:" + std::to_string(unreachable.port()), 5), 0);
    return Stored(data);
  }
  // A launch killed with -9 while its first publish is on the wire.
  void KilledWhileSending() {
    tools::PubSubSink slow{tools::PubSubSinkOptions{.tls = false}};
    slow.AnswerPublishesAfter(60s);
    setenv("PUBSUB_EMULATOR_HOST", slow.HostAndPort().c_str(), 1);
    GameProcess game(FOOTBALL_GAME, Args(100000));
    const auto bound = std::chrono::steady_clock::now() + 30s;
    while (slow.PublishesArrived() == 0 && std::chrono::steady_clock::now() < bound && game.Read(100ms)) {
    }
    ASSERT_GT(slow.PublishesArrived(), 0u);
    game.Signal(SIGKILL);
    game.Wait();
  }
  static bool HasEvent(const std::vector<Message>& messages) {
    return std::any_of(messages.begin(), messages.end(), [](const Message& m) { return m.count("id") > 0; });
  }

  testing_support::TempDir dir;
  std::filesystem::path data = dir.path() / "data";
};

// Five matches with the peer unreachable, (a launch killed with -9 while its
// first publish is on the wire,) then a launch with the peer up: every
// message of the five matches arrives, in the order they were stored.
TEST_P(OutboxRunTest, WhatAnOutageKeptArrivesAtTheNextLaunchOldestFirst) {
  const std::vector<Message> stored = Outage();
  ASSERT_TRUE(HasEvent(stored)) << "the five matches' events wait in the outbox";

  tools::PubSubSink sink{tools::PubSubSinkOptions{.tls = false}};
  if (GetParam()) {
    ASSERT_NO_FATAL_FAILURE(KilledWhileSending());
    EXPECT_GE(Stored(data).size(), stored.size()) << "nothing kept was lost";
  }
  ASSERT_EQ(Run(sink.HostAndPort(), 3), 0);

  const std::vector<Message> arrived = Arrived(sink);
  std::vector<Message> ofOutage;
  const std::set<Message> wanted(stored.begin(), stored.end());
  std::copy_if(arrived.begin(), arrived.end(), std::back_inserter(ofOutage),
               [&](const Message& m) { return wanted.count(m) > 0; });
  std::cout << ofOutage.size() << " of the outage's " << wanted.size() << " messages arrived\n";
  EXPECT_EQ(ofOutage.size(), wanted.size()) << "every message of the outage arrived";
  EXPECT_EQ(ofOutage, stored) << "oldest first";
  EXPECT_TRUE(std::find(arrived.begin(), arrived.end(), stored.front()) == arrived.begin())
      << "the kept ones go before the new launch's own";
  for (const tools::SinkRequest& request : sink.Requests()) EXPECT_EQ(request.status, 200) << request.error;
}

// The same against Google's own emulator: every message of the outage is
// pulled back from subscriptions made before the last launch (a pull keeps
// no order, so the order is the sink's test above).
TEST_P(OutboxRunTest, WhatAnOutageKeptReachesTheEmulator) {
  if (const std::string missing = testing_support::PubSubEmulator::MissingReason(); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  testing_support::PubSubEmulator& emulator = testing_support::PubSubEmulator::Shared();
  static int runs = 0;
  const std::string suffix = "-outbox-" + std::to_string(++runs);
  for (const char* topic : {"user_event", "user_property"}) {
    emulator.CreateTopic(topic);
    emulator.CreateSubscription(topic, topic + suffix);
  }
  const std::vector<Message> stored = Outage();
  ASSERT_TRUE(HasEvent(stored));
  if (GetParam()) {
    ASSERT_NO_FATAL_FAILURE(KilledWhileSending());
  }
  ASSERT_EQ(Run(emulator.HostAndPort(), 3), 0);

  std::set<Message> missing(stored.begin(), stored.end());
  const auto until = std::chrono::steady_clock::now() + 30s;
  while (!missing.empty() && std::chrono::steady_clock::now() < until) {
    for (const char* topic : {"user_event", "user_property"}) {
      for (const auto& pulled : emulator.PullAll(topic + suffix)) missing.erase(Message(pulled.attributes.begin(), pulled.attributes.end()));
    }
    if (!missing.empty()) std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(missing.empty()) << missing.size() << " of the outage's " << stored.size() << " messages never arrived";
}

INSTANTIATE_TEST_SUITE_P(Launches, OutboxRunTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                           return std::string(param.param ? "KilledWhileSending" : "Uninterrupted");
                         });

#endif

}  // namespace

// What a headless game's play sends through the SDK, at a loopback publish
// sink in emulator mode: one start and one end event per match, at the
// match's level and with its result, in the session it was played; and
// nothing of it when the game setting is off. The same through Google's
// Pub/Sub emulator where it is installed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "support/PubSubEmulator.h"
#include "support/SmokeRun.h"
#include "support/TempDir.h"
#include "tools/pubsub_sink/PubSubSink.h"

namespace {

#ifdef FOOTBALL_GAME

using Attributes = std::map<std::string, std::string>;

// Runs the game to its end; the results it printed, "won 1-0" or "lost 0-1".
std::vector<std::string> RunGame(int matches, const std::filesystem::path& data, const std::filesystem::path& resources = {}) {
  std::vector<std::string> args = {"--headless", "--install-mode", "store", "--matches", std::to_string(matches),
                                   "--data-dir", data.string()};
  if (!resources.empty()) args.insert(args.end(), {"--resources", resources.string()});
  GameProcess game(FOOTBALL_GAME, args);
  int status = game.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::vector<std::string> results;
  const std::regex result(R"(\b(won|lost) \d+-\d+)");
  for (const GameProcess::Line& line : game.lines()) {
    std::smatch m;
    if (std::regex_search(line.text, m, result)) results.push_back(m.str());
  }
  return results;
}

// The events named `name`, in the order of their per-install counter.
std::vector<Attributes> Named(const std::vector<Attributes>& events, const std::string& name) {
  std::vector<Attributes> found;
  for (const Attributes& a : events) {
    if (a.count("name") && a.at("name") == name) found.push_back(a);
  }
  std::sort(found.begin(), found.end(),
            [](const Attributes& l, const Attributes& r) { return std::stoi(l.at("occurence")) < std::stoi(r.at("occurence")); });
  return found;
}

// One session's events against the results it printed; `level` is the level
// of its first match and moves on past each win.
void ExpectOneStartAndEndPerMatch(const std::vector<Attributes>& events, const std::vector<std::string>& results,
                                  int session, int& level) {
  std::vector<Attributes> starts = Named(events, "start game"), ends = Named(events, "end game");
  ASSERT_EQ(starts.size(), results.size());
  ASSERT_EQ(ends.size(), results.size());
  std::vector<Attributes> count = Named(events, "session count");
  ASSERT_EQ(count.size(), 1u);
  EXPECT_EQ(count[0]["value"], std::to_string(session));
  for (size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE("match " + std::to_string(i + 1) + ", " + results[i]);
    const bool won = results[i].rfind("won", 0) == 0;
    EXPECT_EQ(starts[i]["level"], std::to_string(level));
    EXPECT_EQ(starts[i]["mode"], "main");
    EXPECT_EQ(starts[i]["league"], std::to_string((level - 1) / 10 + 1));
    EXPECT_EQ(starts[i]["match"], std::to_string((level - 1) % 10 + 1));
    EXPECT_EQ(starts[i]["session_number"], std::to_string(session));
    EXPECT_EQ(ends[i]["level"], std::to_string(level));
    EXPECT_EQ(ends[i]["status"], won ? "COMPLETE" : "FAIL");
    // The player's goals on a win: "won 1-0" scored 1.
    EXPECT_EQ(ends[i]["score"], won ? results[i].substr(4, results[i].find('-') - 4) : "-1");
    EXPECT_EQ(ends[i]["session_number"], std::to_string(session));
    const int coins = std::stoi(ends[i]["coins_won"]);
    EXPECT_TRUE(coins >= 10 && coins <= 14) << coins;
    if (won) ++level;
  }
}

class GameplayEventsTest : public testing::Test {
 protected:
  GameplayEventsTest() { setenv("PUBSUB_EMULATOR_HOST", sink.HostAndPort().c_str(), 1); }
  ~GameplayEventsTest() override { unsetenv("PUBSUB_EMULATOR_HOST"); }

  // The user events among the sink's messages since message `from`.
  std::vector<Attributes> Events(size_t from = 0) const {
    std::vector<Attributes> found;
    std::vector<tools::SinkMessage> messages = sink.Messages();
    for (size_t i = from; i < messages.size(); ++i) {
      if (messages[i].topic == "user_event") found.emplace_back(messages[i].attributes.begin(), messages[i].attributes.end());
    }
    return found;
  }

  tools::PubSubSink sink{tools::PubSubSinkOptions{.tls = false}};
  testing_support::TempDir data;
};

TEST_F(GameplayEventsTest, EachMatchSendsOneStartAndOneEndAtItsLevelWithItsResult) {
  int level = 1;  // a fresh save starts at the campaign's first match
  for (int session = 1; session <= 2; ++session) {
    SCOPED_TRACE("session " + std::to_string(session));
    const size_t from = sink.Messages().size();
    const std::vector<std::string> results = RunGame(3, data.path());
    ASSERT_EQ(results.size(), 3u) << "no match is given up on this seed";
    ExpectOneStartAndEndPerMatch(Events(from), results, session, level);
  }
}

// The same through Google's emulator, and the analytics report pulling from
// a subscription of it.
TEST(GameplayEventsEmulatorTest, EachMatchSendsOneStartAndOneEndAndTheReportPullsThem) {
  if (std::string why = testing_support::PubSubEmulator::MissingReason(); !why.empty()) GTEST_SKIP() << why;
  testing_support::PubSubEmulator& emulator = testing_support::PubSubEmulator::Shared();
  static int round = 0;  // the emulator outlives a repeat: a new subscription each time
  const std::string suffix = std::to_string(getpid()) + "-" + std::to_string(++round);
  for (const char* topic : {"user_event", "user_property"}) emulator.CreateTopic(topic);
  emulator.CreateSubscription("user_event", "gameplay-test-" + suffix);
  emulator.CreateSubscription("user_event", "gameplay-report-" + suffix);
  setenv("PUBSUB_EMULATOR_HOST", emulator.HostAndPort().c_str(), 1);
  testing_support::TempDir data;
  const std::vector<std::string> results = RunGame(3, data.path());
  unsetenv("PUBSUB_EMULATOR_HOST");
  ASSERT_EQ(results.size(), 3u);
  std::vector<Attributes> events;
  for (const testing_support::PubSubEmulator::Message& m : emulator.PullAll("gameplay-test-" + suffix)) {
    events.emplace_back(m.attributes.begin(), m.attributes.end());
  }
  int level = 1;
  ExpectOneStartAndEndPerMatch(events, results, 1, level);

  std::string output;
  int status = testing_support::RunLogged(
      "/usr/bin/python3 '" FOOTBALL_SOURCE_DIR "/tools/analytics_report/analytics_report.py' --subscription projects/" +
          testing_support::PubSubEmulator::PROJECT + "/subscriptions/gameplay-report-" + suffix + " --emulator " +
          emulator.HostAndPort() + " --out '" + (data.path() / "report").string() + "'",
      data.path() / "report.log", output);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_NE(output.find("(" + std::to_string(events.size()) + " events): 1 sessions, 1 users"), std::string::npos)
      << output;
  EXPECT_TRUE(std::filesystem::exists(data.path() / "report" / "funnel.png")) << output;
}

TEST_F(GameplayEventsTest, TheSettingOffSendsNoGameplayEvent) {
  testing_support::TempDir resources;
  std::filesystem::copy(FOOTBALL_SOURCE_DIR "/resources", resources.path(), std::filesystem::copy_options::recursive);
  std::ofstream(resources.path() / "Game/GameSettings.json") << R"({"sendGameplayEvents": false})";
  ASSERT_EQ(RunGame(2, data.path(), resources.path()).size(), 2u);
  const std::set<std::string> gameplay = {"open menu",   "close menu", "reachability", "session count",
                                          "start game",  "end game",   "game score",   "game attempt",
                                          "game reached", "game retry", "game time",    "buy unit",
                                          "league complete"};
  bool consent = false;
  for (const tools::SinkMessage& message : sink.Messages()) {
    Attributes a(message.attributes.begin(), message.attributes.end());
    if (message.topic != "user_event") continue;
    EXPECT_EQ(gameplay.count(a["name"]), 0u) << a["name"];
    consent = consent || a["name"] == "idfa consent response";
  }
  EXPECT_TRUE(consent) << "the SDK's own events still leave";
}

#endif

}  // namespace

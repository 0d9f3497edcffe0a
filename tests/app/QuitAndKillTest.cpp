// The headless game as a player's process: stopped with a signal, or killed
// outright, it keeps what it had finished.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "support/StoreFile.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;

#ifdef FOOTBALL_GAME
const std::string kGame = FOOTBALL_GAME;
#else
const std::string kGame;
#endif

std::vector<std::string> Endless(const std::filesystem::path& data, int seed) {
  return {"--headless", "--install-mode", "store", "--matches", "100000", "--seed", std::to_string(seed), "--data-dir", data.string()};
}

// Where a run stands: 0-based league * 10 + match; the next-league state,
// match 10 of the old league, is the next league's first match.
int Progress(int league, int match) { return league * 10 + match; }

std::optional<int> StoredProgress(const std::filesystem::path& data) {
  std::optional<std::string> league = testing_support::ReadStoredValue(data, "league");
  std::optional<std::string> match = testing_support::ReadStoredValue(data, "match");
  return Progress(league ? std::stoi(*league) : 0, match ? std::stoi(*match) : 0);
}

// "match 3: league 1, match 2, won 1-0, ..." → where the run stands once the
// player goes on from that result: the next match after a win.
std::optional<int> ProgressAfter(const std::string& line) {
  static const std::regex result(R"(^match \d+: league (\d+), match (\d+), (won|lost|abandoned))");
  std::smatch m;
  if (!std::regex_search(line, m, result)) return std::nullopt;
  return Progress(std::stoi(m[1]) - 1, std::stoi(m[2]) - 1) + (m[3] == "won" ? 1 : 0);
}

class QuitAndKillTest : public testing::Test {
 protected:
  void SetUp() override {
    if (kGame.empty()) GTEST_SKIP() << "built without the football executable";
  }
};

TEST_F(QuitAndKillTest, SigintAndSigtermMidMatchKeepEveryFinishedMatch) {
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
    testing_support::TempDir data;
    GameProcess game(kGame, Endless(data.path(), 3));
    int finished = 0;
    while (finished < 4 && game.Read(30s)) {
      finished = 0;
      for (const auto& line : game.lines()) finished += ProgressAfter(line.text) ? 1 : 0;
    }
    ASSERT_GE(finished, 4);
    game.Signal(signal);
    int status = game.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "the game must quit, not die of the signal";
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // The closing line tells what the game held when it quit: the store holds the same.
    ASSERT_FALSE(game.lines().empty());
    std::smatch summary;
    const std::string last = game.lines().back().text;
    ASSERT_TRUE(std::regex_search(last, summary, std::regex(R"(^played (\d+) matches.*now league (\d+), match (\d+), (-?\d+) coins)")))
        << last;
    EXPECT_GE(std::stoi(summary[1]), finished);
    EXPECT_EQ(testing_support::ReadStoredValue(data.path(), "coins"), summary[4].str());
    std::optional<int> stored = StoredProgress(data.path());
    EXPECT_EQ(stored.value_or(-1) % 10 + 1, std::min(std::stoi(summary[3]), 10));
    EXPECT_EQ(stored.value_or(-1) / 10 + 1, std::stoi(summary[2]));
  }
}

// Kills at random moments, a few at a time; each run is checked against the
// last match it reported more than kSaved before its kill. A run is killed
// only once kSaved has passed since its first finished match, however slowly
// a busy machine plays. The autosave writes within half a second of real time
// on an idle machine; kSaved is generous so that a loaded one, where the game
// may wait seconds for a core, passes too.
TEST_F(QuitAndKillTest, KillNineLosesNoMatchFinishedSecondsBefore) {
  constexpr auto kSaved = 5s;
  const char* runsText = std::getenv("FOOTBALL_KILL_RUNS");
  const int runs = runsText ? std::max(1, std::atoi(runsText)) : 30;
  constexpr int kAtOnce = 6;
  unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> killAfterMs(kSaved / 1ms, kSaved / 1ms + 1200);

  int checked = 0;
  for (int first = 0; first < runs; first += kAtOnce) {
    struct Run {
      testing_support::TempDir data;
      std::unique_ptr<GameProcess> game;
      std::optional<GameProcess::Clock::time_point> killAt;
      bool over = false;  // killed, or its output ended on its own
    };
    std::vector<std::unique_ptr<Run>> batch;
    for (int i = first; i < std::min(runs, first + kAtOnce); ++i) {
      auto run = std::make_unique<Run>();
      run->game = std::make_unique<GameProcess>(kGame, Endless(run->data.path(), i + 1));
      batch.push_back(std::move(run));
    }
    // Lines are stamped as they are read: every pipe is read all along.
    for (size_t over = 0; over < batch.size();) {
      for (auto& run : batch) {
        if (run->over) continue;
        if (!run->game->Read(1ms)) {
          run->over = true;  // fails below: it was not killed
          ++over;
          continue;
        }
        for (size_t i = 0; !run->killAt && i < run->game->lines().size(); ++i) {
          const GameProcess::Line& line = run->game->lines()[i];
          if (ProgressAfter(line.text)) run->killAt = line.arrived + std::chrono::milliseconds(killAfterMs(random));
        }
        if (run->killAt && GameProcess::Clock::now() >= *run->killAt) {
          run->game->Signal(SIGKILL);
          run->over = true;
          ++over;
        }
      }
    }
    for (auto& run : batch) {
      int status = run->game->Wait();
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "a run ended on its own";
      // Where the run stood after each result, in order; `saved` of them came
      // kSaved before the kill. Progress is no count: after the last league
      // the run starts over at the first, so a store that kept up may hold
      // less than it did then. It must hold a stand from that result on.
      std::vector<int> stands;
      size_t saved = 0;
      for (const auto& line : run->game->lines()) {
        std::optional<int> after = ProgressAfter(line.text);
        if (!after) continue;
        stands.push_back(*after);
        if (line.arrived <= *run->killAt - kSaved) saved = stands.size();
      }
      if (saved == 0) continue;  // nothing finished kSaved before this kill
      ++checked;
      std::optional<int> stored = StoredProgress(run->data.path());
      ASSERT_TRUE(stored);
      auto from = stands.begin() + static_cast<std::ptrdiff_t>(saved) - 1;
      EXPECT_TRUE(std::find(from, stands.end(), *stored) != stands.end())
          << "run " << first << "+: stored " << *stored << ", result " << saved << " of " << stands.size()
          << " left the run at " << stands[saved - 1];
      EXPECT_TRUE(testing_support::ReadStoredValue(run->data.path(), "coins")) << "the coins are lost";
    }
  }
  EXPECT_EQ(checked, runs) << "every run finished a match " << kSaved.count() << " s before its kill";
  std::printf("kill -9: %d runs, %d of them with a match finished %lld s before the kill, none lost\n", runs,
              checked, static_cast<long long>(kSaved.count()));
}

}  // namespace

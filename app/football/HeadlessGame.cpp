/*
 * Plays matches without a display, driving the engine at a fixed frame length. An AutoplayBot in
 * the scene does the playing and a MatchWatch reports each match that ends. Around each frame, the
 * step lambda compares the coins, the saved units and the new-league screen to print what the bot
 * did between matches. Progress is saved and checked before the first match, after each one and at
 * the end, and a failure to keep it gives exit code 1.
 */
#include "HeadlessGame.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "AutoplayBot.h"
#include "GameSession.h"
#include "MatchWatch.h"
#include "engine/core/Application.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/enemies/EnemySpawner.h"
#include "game/flow/CoinManager.h"
#include "game/flow/GameManager.h"
#include "sdk/data/DataCache.h"

namespace {
// Sets the frame length given to the runner and turns limits in seconds into frame counts: 5 s are
// 300 frames.
constexpr int kFramesPerSecond = 60;

// A buy shows as a larger saved count of a kind; `owned` follows the counts.
void PrintBuys(engine::Vector3& owned, int spent, int balance) {
  // The vector holds one count per kind: x normal, y heavy, z light. With owned at (1, 0, 0) and
  // now at (1, 1, 0), only the heavy line is printed.
  engine::Vector3 now = game::GameManager::GetSavedUnits();
  const std::pair<float, const char*> kinds[] = {{now.x - owned.x, "normal"}, {now.y - owned.y, "heavy"},
                                                 {now.z - owned.z, "light"}};
  for (const auto& [bought, kind] : kinds) {
    if (bought > 0) std::printf("bought a %s unit for %d coins, balance %d\n", kind, spent, balance);
  }
  owned = now;
}

bool NewLeagueShown(GameSession& session) {
  engine::GameObject* screen = session.engine().scene().Find("UI/NewLeagueScreen");
  return screen && screen->activeInHierarchy();
}

// Why the progress of this run is not reaching the data folder, or empty.
std::string SaveProblem(const std::filesystem::path& dataDir) {
  std::string problem = engine::PreferenceStore::SaveProblem();
  return problem.empty() ? problem : "cannot save progress in " + dataDir.string() + ": " + problem;
}

}  // namespace

int RunHeadless(const GameOptions& options) {
  GameSession session(options);
  // The same fallback as in GameSession, so that the messages name the folder the session opened.
  const std::filesystem::path dataDir =
      options.dataDir.empty() ? engine::PreferenceStore::DefaultFolder() : options.dataDir;
  engine::Engine& engine = session.engine();
  engine.scene().CreateGameObject("Autoplay").AddComponent<AutoplayBot>(options.seed);

  game::GameManager& root = session.root();
  MatchWatch watch(session);
  int played = 0, won = 0, lost = 0, abandoned = 0;
  engine::HeadlessRunner runner(engine, 1.0f / kFramesPerSecond);
  // The league, the match and the coins load on their own first frames.
  runner.Run(1);
  // The bot's matches are worth nothing unsaved: no play on a folder that cannot keep them.
  sdk::DataCache::Save();
  if (std::string problem = SaveProblem(dataDir); !problem.empty()) {
    std::fprintf(stderr, "football: %s\n", problem.c_str());
    return 1;
  }
  engine::Vector3 owned = game::GameManager::GetSavedUnits();
  // League and match count from 0 inside and from 1 in print. The min keeps the printed match at
  // 10 or below when the index goes past 9.
  std::printf("data folder %s: resuming at league %d, match %d with %d coins and units %d normal, %d heavy, %d light\n",
              dataDir.string().c_str(),
              root.EnemySpawner()->_currentLeague + 1, std::min(root.EnemySpawner()->_currentMatch, 9) + 1,
              root.CoinManager()->CurrentCoins(), static_cast<int>(owned.x), static_cast<int>(owned.y),
              static_cast<int>(owned.z));
  // Each match adds its give-up time plus 60 s: 360 s, or 21600 frames, so 10 matches get 216000.
  // The product needs 64 bits: 100000 matches come to 2160000000 frames, more than a 32-bit int
  // holds.
  const int64_t frameLimit =
      static_cast<int64_t>(options.matches) * static_cast<int64_t>(MatchWatch::kGiveUpSeconds + 60) * kFramesPerSecond;
  // One frame, and what the bot's taps did on the home and new-league screens.
  auto step = [&] {
    int coinsBefore = root.CoinManager()->CurrentCoins();
    bool newLeague = NewLeagueShown(session);
    runner.Run(1);
    // The screen was up before the frame and is gone after it, so the next league has begun.
    // Taking the reset counts into owned here keeps PrintBuys from reading the free unit as a buy.
    if (newLeague && !NewLeagueShown(session)) {
      owned = game::GameManager::GetSavedUnits();
      std::printf("next league: coins reset from %d to %d, units reset to one free normal unit\n", coinsBefore,
                  root.CoinManager()->CurrentCoins());
    }
    PrintBuys(owned, coinsBefore - root.CoinManager()->CurrentCoins(), root.CoinManager()->CurrentCoins());
  };
  std::string stopped;  // why the job ends before its matches are played
  for (int64_t frame = 0; played < options.matches && stopped.empty() && !engine::Application::isQuitRequested();
       ++frame) {
    if (frame == frameLimit) {
      stopped = "no match ended within " + std::to_string(frameLimit / kFramesPerSecond) + " s of play";
      break;
    }
    step();
    std::optional<MatchWatch::Result> result = watch.AfterFrame();
    if (!result) continue;
    ++played;
    if (result->abandoned) {
      ++abandoned;
      std::printf("match %d: league %d, match %d, abandoned after %.0f s (%s), balance %d\n", played,
                  result->league + 1, result->match + 1, static_cast<double>(MatchWatch::kGiveUpSeconds),
                  MatchWatch::StallName(result->stall), result->balance);
    } else {
      (result->won ? won : lost) += 1;
      std::printf("match %d: league %d, match %d, %s %d-%d, %.1f s, +%d coins, balance %d\n", played,
                  result->league + 1, result->match + 1, result->won ? "won" : "lost",
                  static_cast<int>(result->score.x), static_cast<int>(result->score.y),
                  static_cast<double>(result->seconds), result->coinsWon, result->balance);
      if (result->won && result->match == game::EnemySpawner::kMatchesPerLeague - 1) {
        std::printf("league %d completed: the fast unit is unlocked\n", result->league + 1);
      }
    }
    std::fflush(stdout);
    // Saved before the check, so that the answer covers this match; a problem ends the loop
    // through stopped.
    sdk::DataCache::Save();
    stopped = SaveProblem(dataDir);
  }
  // Go on from the last result screen, as a player does before leaving: the
  // next match is saved only then, so the next run starts there.
  for (int frame = 0; frame < 5 * kFramesPerSecond && !root.CanPlacePlayers; ++frame) step();
  std::printf("played %d matches: %d won, %d lost, %d abandoned; now league %d, match %d, %d coins\n", played, won,
              lost, abandoned, root.EnemySpawner()->_currentLeague + 1,
              std::min(root.EnemySpawner()->_currentMatch, 9) + 1, root.CoinManager()->CurrentCoins());
  sdk::DataCache::Save();
  // A quit signal leaves stopped empty, so a run cut short that way is no error here. When saving
  // fails after the very last match, played equals matches and the verdict is left to the check
  // below.
  if (!stopped.empty() && played < options.matches) {
    std::printf("stopped after %d of %d matches: %s\n", played, options.matches, stopped.c_str());
    return 1;
  }
  if (std::string problem = SaveProblem(dataDir); !problem.empty()) {
    std::printf("%s; the progress of this run is not saved\n", problem.c_str());
    return 1;
  }
  return 0;
}

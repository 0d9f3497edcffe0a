/*
 * Plays matches without a window at a fixed 1/60 s a frame until enough are played, a frame limit
 * is reached or a quit is requested. Each pass of the loop runs one frame, in which the bot acts,
 * then compares saved unit counts and coins with those before it to report purchases, and asks
 * MatchWatch whether a match has ended. After the loop it runs up to 300 more frames until players
 * can be placed again, then prints the totals.
 */
#include "HeadlessGame.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "AutoplayBot.h"
#include "GameSession.h"
#include "MatchWatch.h"
#include "engine/core/Application.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/enemies/EnemySpawner.h"
#include "game/flow/CoinManager.h"
#include "game/flow/GameManager.h"

namespace {
constexpr int kFramesPerSecond = 60;

// A buy shows as a larger saved count of a kind; `owned` follows the counts.
void PrintBuys(engine::Vector3& owned, int spent, int balance) {
  engine::Vector3 now = game::GameManager::GetSavedUnits();
  const std::pair<float, const char*> kinds[] = {{now.x - owned.x, "normal"}, {now.y - owned.y, "heavy"},
                                                 {now.z - owned.z, "light"}};
  for (const auto& [bought, kind] : kinds) {
    if (bought > 0) std::printf("bought a %s unit for %d coins, balance %d\n", kind, spent, balance);
  }
  owned = now;
}

}  // namespace

int RunHeadless(const GameOptions& options) {
  GameSession session(options);
  engine::Engine& engine = session.engine();
  engine.scene().CreateGameObject("Autoplay").AddComponent<AutoplayBot>(options.seed);

  game::GameManager& root = session.root();
  MatchWatch watch(session);
  int played = 0, won = 0, lost = 0, abandoned = 0;
  engine::HeadlessRunner runner(engine, 1.0f / kFramesPerSecond);
  // The league, the match and the coins load on their own first frames.
  runner.Run(1);
  engine::Vector3 owned = game::GameManager::GetSavedUnits();
  // The league and match counters start at 0 and are printed from 1. The match is capped at 9
  // first, so a counter of 10 is still shown as match 10.
  std::printf("data folder %s: resuming at league %d, match %d with %d coins and units %d normal, %d heavy, %d light\n",
              (options.dataDir.empty() ? engine::PreferenceStore::DefaultFolder() : options.dataDir).string().c_str(),
              root.EnemySpawner()->_currentLeague + 1, std::min(root.EnemySpawner()->_currentMatch, 9) + 1,
              root.CoinManager()->CurrentCoins(), static_cast<int>(owned.x), static_cast<int>(owned.y),
              static_cast<int>(owned.z));
  // Allows 360 s of game time a match, the give-up time plus 60 s: 21600 frames each. At the
  // largest --matches, 100000, that is 2160000000 frames, more than a 32-bit int holds, hence
  // int64_t.
  const int64_t frameLimit =
      static_cast<int64_t>(options.matches) * static_cast<int64_t>(MatchWatch::kGiveUpSeconds + 60) * kFramesPerSecond;
  for (int64_t frame = 0; played < options.matches && frame < frameLimit && !engine::Application::isQuitRequested();
       ++frame) {
    // Read before the frame runs, as the price is only known from the drop in the balance.
    int coinsBefore = root.CoinManager()->CurrentCoins();
    runner.Run(1);
    PrintBuys(owned, coinsBefore - root.CoinManager()->CurrentCoins(), root.CoinManager()->CurrentCoins());
    std::optional<MatchWatch::Result> result = watch.AfterFrame();
    if (!result) continue;
    ++played;
    // An abandoned match counts towards the matches to play, but as neither won nor lost.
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
        std::printf("league %d completed\n", result->league + 1);
      }
    }
    std::fflush(stdout);
  }
  // Go on from the last result screen, as a player does before leaving: the
  // next match is saved only then, so the next run starts there.
  for (int frame = 0; frame < 5 * kFramesPerSecond && !root.CanPlacePlayers; ++frame) runner.Run(1);
  std::printf("played %d matches: %d won, %d lost, %d abandoned; now league %d, match %d, %d coins\n", played, won,
              lost, abandoned, root.EnemySpawner()->_currentLeague + 1,
              std::min(root.EnemySpawner()->_currentMatch, 9) + 1, root.CoinManager()->CurrentCoins());
  // The code is 0 also when the frame limit or a quit ended the run early; only the printed totals
  // show it.
  return 0;
}

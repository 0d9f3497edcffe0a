#include "HeadlessGame.h"

#include <algorithm>
#include <cstdio>

#include "AutoplayBot.h"
#include "GameSession.h"
#include "MatchWatch.h"
#include "engine/core/Application.h"
#include "engine/core/HeadlessRunner.h"
#include "game/enemies/EnemySpawner.h"
#include "game/flow/CoinManager.h"
#include "game/flow/GameManager.h"

namespace {
constexpr int kFramesPerSecond = 60;
}  // namespace

int RunHeadless(const GameOptions& options) {
  GameSession session(options);
  engine::Engine& engine = session.engine();
  engine.scene().CreateGameObject("Autoplay").AddComponent<AutoplayBot>(options.seed);

  game::GameManager& root = session.root();
  MatchWatch watch(session);
  int played = 0, won = 0, lost = 0, abandoned = 0;
  engine::HeadlessRunner runner(engine, 1.0f / kFramesPerSecond);
  const int64_t frameLimit =
      static_cast<int64_t>(options.matches) * static_cast<int64_t>(MatchWatch::kGiveUpSeconds + 60) * kFramesPerSecond;
  for (int64_t frame = 0; played < options.matches && frame < frameLimit && !engine::Application::isQuitRequested();
       ++frame) {
    runner.Run(1);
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
    }
    std::fflush(stdout);
  }
  // Go on from the last result screen, as a player does before leaving: the
  // next match is saved only then, so the next run starts there.
  for (int frame = 0; frame < 5 * kFramesPerSecond && !root.CanPlacePlayers; ++frame) runner.Run(1);
  std::printf("played %d matches: %d won, %d lost, %d abandoned; now league %d, match %d, %d coins\n", played, won,
              lost, abandoned, root.EnemySpawner()->_currentLeague + 1,
              std::min(root.EnemySpawner()->_currentMatch, 9) + 1, root.CoinManager()->CurrentCoins());
  return 0;
}

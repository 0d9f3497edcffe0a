#include "HeadlessGame.h"

#include <cstdio>

#include "AutoplayBot.h"
#include "GameSession.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Time.h"
#include "game/ball/GoalManager.h"
#include "game/enemies/EnemySpawner.h"
#include "game/flow/CoinManager.h"
#include "game/flow/GameManager.h"

namespace {

// A match the bot cannot finish (the ball stuck in a corner) is given up after this.
constexpr float kGiveUpSeconds = 300.0f;
constexpr int kFramesPerSecond = 60;

struct MatchWatch {
  bool running = false;
  float startTime = 0;
  int league = 0;
  int match = 0;
  int coinsBefore = 0;
};

}  // namespace

int RunHeadless(const GameOptions& options) {
  GameSession session(options);
  engine::Engine& engine = session.engine();
  engine.scene().CreateGameObject("Autoplay").AddComponent<AutoplayBot>(options.seed);

  game::GameManager& root = *game::GameManager::Instance();
  MatchWatch watch;
  int played = 0, won = 0, lost = 0, abandoned = 0;
  engine::HeadlessRunner runner(engine, 1.0f / kFramesPerSecond);
  const int64_t frameLimit = static_cast<int64_t>(options.matches) * (kGiveUpSeconds + 60) * kFramesPerSecond;
  for (int64_t frame = 0; played < options.matches && frame < frameLimit; ++frame) {
    runner.Run(1);
    if (!watch.running && root.GameStarted) {
      watch = {true, engine::Time::time(), root.EnemySpawner()->_currentLeague, root.EnemySpawner()->_currentMatch,
               root.CoinManager()->CurrentCoins()};
    } else if (watch.running && !root.GameStarted) {
      watch.running = false;
      ++played;
      engine::Vector2 score = root.GoalManager()->Result();
      bool win = score.x > score.y;
      (win ? won : lost) += 1;
      std::printf("match %d: league %d, match %d, %s %d-%d, %.1f s, +%d coins, balance %d\n", played,
                  watch.league + 1, watch.match + 1, win ? "won" : "lost", static_cast<int>(score.x),
                  static_cast<int>(score.y), static_cast<double>(engine::Time::time() - watch.startTime),
                  root.CoinManager()->CurrentCoins() - watch.coinsBefore, root.CoinManager()->CurrentCoins());
      std::fflush(stdout);
    } else if (watch.running && engine::Time::time() - watch.startTime > kGiveUpSeconds) {
      // Nobody scores: give the match up the way a player would, with the restart button.
      ++played;
      ++abandoned;
      watch.running = false;
      std::printf("match %d: league %d, match %d, abandoned after %.0f s, balance %d\n", played, watch.league + 1,
                  watch.match + 1, static_cast<double>(kGiveUpSeconds), root.CoinManager()->CurrentCoins());
      session.PressRestart();
    }
  }
  std::printf("played %d matches: %d won, %d lost, %d abandoned; now league %d, match %d, %d coins\n", played, won,
              lost, abandoned, root.EnemySpawner()->_currentLeague + 1,
              std::min(root.EnemySpawner()->_currentMatch, 9) + 1, root.CoinManager()->CurrentCoins());
  return 0;
}

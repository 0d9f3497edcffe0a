/*
 * Plays a league with a bot inside the test process, then opens a second session on the same data
 * folder to see what was kept. Play steps the engine frame by frame and tallies match results
 * until one of its limits is met, while Tap drives the pointer for a single button press. The
 * first session lives in an inner block, so it is destroyed before the second one is built from
 * the same options.
 */
#include <gtest/gtest.h>

#include "app/football/AutoplayBot.h"
#include "app/football/GameSession.h"
#include "app/football/MatchWatch.h"
#include "engine/core/HeadlessRunner.h"
#include "game/CampaignTest.h"
#include "support/TempDir.h"

namespace {

struct Record {
  int won = 0, lost = 0, abandoned = 0;
};

// Lets the bot play until it has won `wins` matches, the new-league screen
// shows or `maxMatches` have been played.
Record Play(GameSession& session, int wins, int maxMatches) {
  engine::HeadlessRunner runner(session.engine());
  MatchWatch watch(session);
  Record record;
  // Abandoned matches count towards the limit too, so a bot that never wins still stops: with 10
  // and 30, 4 won, 20 lost and 6 abandoned end the loop.
  while (record.won < wins && record.won + record.lost + record.abandoned < maxMatches) {
    runner.Run(1);
    std::optional<MatchWatch::Result> result = watch.AfterFrame();
    if (result) ++(result->abandoned ? record.abandoned : result->won ? record.won : record.lost);
    // Checked after the tally, so a result reported in the very frame that shows the screen is
    // still in the record.
    if (campaign::Shown(session.engine().scene(), "/UI/NewLeagueScreen")) break;
  }
  return record;
}

void Tap(engine::Engine& engine, const char* buttonPath) {
  engine::Vector2 at = campaign::Centre(*engine.scene().Find(buttonPath)->GetComponent<engine::Button>());
  engine::HeadlessRunner runner(engine);
  // Press and release each get a frame of their own; with both before one frame, the engine would
  // step with the pointer already up.
  engine::Input::pointer().Press(at);
  runner.Run(1);
  engine::Input::pointer().Release();
  runner.Run(1);
}

TEST(CampaignPlayThroughTest, TheBotWinsTheFirstLeagueAndTheNewLeagueSurvivesARestart) {
  testing_support::TempDir data;
  GameOptions options;
  options.headless = true;
  options.installMode = engine::InstallMode::Store;
  options.dataDir = data.path();
  {
    GameSession session(options);
    engine::Engine& engine = session.engine();
    engine::GameObject& bot = engine.scene().CreateGameObject("Autoplay");
    bot.AddComponent<AutoplayBot>(options.seed);

    Record record = Play(session, 10, 30);
    ASSERT_TRUE(campaign::Shown(engine.scene(), "/UI/NewLeagueScreen"))
        << record.won << " won, " << record.lost << " lost, " << record.abandoned << " abandoned";
    EXPECT_EQ(record.won, 10);
    EXPECT_FALSE(campaign::Shown(engine.scene(), "/UI/WinScreen"));

    // The bot would spend at once; the test presses the next-league button itself.
    bot.SetActive(false);
    Tap(engine, "/UI/NewLeagueScreen/NextLeagueButton");
    EXPECT_TRUE(campaign::Shown(engine.scene(), "/UI/HomeScreen"));
    EXPECT_EQ(game::GameManager::Instance()->CoinManager()->CurrentCoins(), 0);
    std::vector<game::PlayerBehaviour*> units = campaign::OwnUnits();
    ASSERT_EQ(units.size(), 1u);
    EXPECT_TRUE(campaign::IsNormalUnit(units[0]));
    auto* fast = engine.scene().Find("/UI/HomeScreen/BuyLightButton")->GetComponent<engine::Button>();
    // Unlocked, but not for nothing: the balance is 0.
    EXPECT_FALSE(campaign::Shown(engine.scene(), "/UI/HomeScreen/FastLock"));
    EXPECT_FALSE(fast->interactable());
  }

  GameSession restarted(options);
  engine::Engine& engine = restarted.engine();
  engine::HeadlessRunner(engine).Run(1);
  game::GameManager& root = *game::GameManager::Instance();
  EXPECT_EQ(root.CoinManager()->CurrentCoins(), 0);
  // League and match are indexes from 0 here, while the stored "match" runs on across leagues: ten
  // wins store 10, which reads as league 1, match 0.
  EXPECT_EQ(root.EnemySpawner()->_currentLeague, 1);
  EXPECT_EQ(root.EnemySpawner()->_currentMatch, 0);
  EXPECT_EQ(sdk::DataCache::GetInt("match"), 10);
  EXPECT_EQ(campaign::SavedUnits(), (engine::Vector3{1, 0, 0}));
  std::vector<game::PlayerBehaviour*> units = campaign::OwnUnits();
  ASSERT_EQ(units.size(), 1u);
  EXPECT_TRUE(campaign::IsNormalUnit(units[0]));

  // The first win of the new league is an ordinary win.
  engine.scene().CreateGameObject("Autoplay").AddComponent<AutoplayBot>(options.seed);
  // A loss does not fail the test: the bot has up to ten matches for its one win, and Play returns
  // in the frame that reports it.
  Record record = Play(restarted, 1, 10);
  ASSERT_EQ(record.won, 1) << record.lost << " lost, " << record.abandoned << " abandoned";
  EXPECT_TRUE(campaign::Shown(engine.scene(), "/UI/WinScreen"));
  EXPECT_FALSE(campaign::Shown(engine.scene(), "/UI/NewLeagueScreen"));
  EXPECT_TRUE(sdk::DataCache::HasDataKey("units"));
}

}  // namespace

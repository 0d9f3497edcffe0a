/*
 * Checks the two traces haptic feedback leaves: lines in the shell log and requests recorded by
 * the Android vibrator service. One test covers the one-time set-up of the generators, one the
 * table from feedback kind to vibration, and one the call that both announces and vibrates. The
 * log switches, the vibrator record and the debug flag are shared by the process, so the tests
 * clear or restore them.
 */
#include "sdk/services/FeedbackHapticHandler.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/android/Vibrator.h"
#include "sdk/console/ShellLog.h"
#include "support/EngineTest.h"

using platform::Vibrator;
using sdk::FeedbackHapticHandler;
using sdk::FeedbackHapticType;

namespace {

class FeedbackHapticHandlerTest : public testing_support::EngineTest {
 protected:
  FeedbackHapticHandlerTest() {
    engine::Debug::SetStderrEnabled(false);
    auto switches = std::make_shared<sdk::ConsoleTagEnablerObject>();
    switches->EnableTag(sdk::LogSource::Shell, true);
    sdk::ShellLog::SetConsoleTagEnablerObject(switches);
    // The service outlives a test, so requests left by an earlier one would be counted here.
    Vibrator::SystemService().ClearRecord();
  }
  ~FeedbackHapticHandlerTest() override {
    sdk::ShellLog::SetConsoleTagEnablerObject(nullptr);
    engine::Debug::SetStderrEnabled(true);
  }
};

// The only test of this program that triggers: the set-up runs once per process.
TEST_F(FeedbackHapticHandlerTest, TheFirstTriggerSetsUpFiveGeneratorsAndNothingVibrates) {
  FeedbackHapticHandler::Trigger(FeedbackHapticType::ImpactLight);
  std::vector<std::string> lines;
  for (const auto& line : log) lines.push_back(line.message);
  // Comparing the whole list fixes the number of lines and their order as well as their text.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "[shell]: Instantiate iOS feedback generator SelectionChange",
                       "[shell]: Instantiate iOS feedback generator ImpactLight",
                       "[shell]: Instantiate iOS feedback generator ImpactMedium",
                       "[shell]: Instantiate iOS feedback generator ImpactHeavy",
                       "[shell]: Instantiate iOS feedback generator Success",
                   }));
  // One kind has a generator and the other, Failure, has none. Neither adds a log line or a
  // vibration, so the count stays at five.
  FeedbackHapticHandler::Trigger(FeedbackHapticType::ImpactMedium);
  FeedbackHapticHandler::Trigger(FeedbackHapticType::Failure);
  EXPECT_EQ(log.size(), 5u);
  EXPECT_TRUE(Vibrator::SystemService().record().empty());
}

TEST_F(FeedbackHapticHandlerTest, EachKindVibratesByTheTable) {
  using Request = Vibrator::Request;
  // A request holds a length in milliseconds, a pattern and a repeat index. On Android a pattern
  // alternates waiting and vibrating, and -1 means it is not repeated. This one starts at once,
  // runs 70, pauses 50 and runs 70, which is 190 ms in all.
  const Request selection{0, {0, 70, 50, 70}, -1};
  const Request alarm{0, {0, 75, 50, 75, 50, 75}, -1};
  struct Case {
    FeedbackHapticType type;
    std::vector<Request> expected;
  };
  // The impact kinds use a single length without a pattern, from 300 to 1000 ms. None expects no
  // request at all.
  const Case cases[] = {
      {FeedbackHapticType::SelectionChange, {selection}},
      {FeedbackHapticType::ImpactLight, {{300, {}, -1}}},
      {FeedbackHapticType::ImpactMedium, {{500, {}, -1}}},
      {FeedbackHapticType::ImpactHeavy, {{1000, {}, -1}}},
      {FeedbackHapticType::Success, {selection}},
      {FeedbackHapticType::Warning, {alarm}},
      {FeedbackHapticType::Failure, {alarm}},
      {FeedbackHapticType::None, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(sdk::FeedbackHapticTypeName(c.type));
    // Cleared in each round, so the record holds the requests of this kind alone.
    Vibrator::SystemService().ClearRecord();
    FeedbackHapticHandler::HandleAndroidVibration(c.type);
    EXPECT_EQ(Vibrator::SystemService().record(), c.expected);
  }
}

TEST_F(FeedbackHapticHandlerTest, TriggeringAGeneratorAnnouncesItAndVibrates) {
  FeedbackHapticHandler::TriggerFeedbackGenerator(FeedbackHapticType::ImpactHeavy, false);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].message, "[shell]: Trigger iOS feedback generator ImpactHeavy, advanced mode: False");
  EXPECT_EQ(Vibrator::SystemService().record(), (std::vector<Vibrator::Request>{{1000, {}, -1}}));

  // Turning the flag off silences the announcement but not the vibration: the log stays at one
  // line while the record grows to two requests.
  FeedbackHapticHandler::Debug = false;
  FeedbackHapticHandler::TriggerFeedbackGenerator(FeedbackHapticType::ImpactLight, true);
  FeedbackHapticHandler::Debug = true;
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(Vibrator::SystemService().record().size(), 2u);
}

}  // namespace

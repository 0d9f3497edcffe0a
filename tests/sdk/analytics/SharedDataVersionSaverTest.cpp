/*
 * Runs the version-saving step directly and judges it by the errors it logs, once with the shipped
 * application settings and once with no application selected. The selection and the resource cache
 * are static, so the fixture clears both before and after each test.
 */
#include "sdk/analytics/SharedDataVersionSaver.h"

#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "sdk/cloud/ApplicationController.h"
#include "sdk/cloud/ApplicationSettings.h"
#include "support/EngineTest.h"

using namespace sdk;
using engine::LogLevel;

namespace {

class SharedDataVersionSaverTest : public testing_support::EngineTest {
 protected:
  SharedDataVersionSaverTest() {
    engine::Debug::SetStderrEnabled(false);
    Reset();
  }
  ~SharedDataVersionSaverTest() override {
    Reset();
    engine::Debug::SetStderrEnabled(true);
  }
  // Without this, the deselection in the last test would carry over to whatever runs next in the
  // program.
  static void Reset() {
    engine::Resources::ClearCache();
    ApplicationSettings::SetInstance(nullptr);
  }
};

TEST_F(SharedDataVersionSaverTest, PrefixMarksOverTheAirBuilds) {
  EXPECT_EQ(SharedDataVersionSaver::Prefix("football", "com.studio.football"), "football");
  EXPECT_EQ(SharedDataVersionSaver::Prefix("football", "com.studio.football.ota"), "football.ota");
  // The marker counts at the end of the bundle id, not in the middle.
  EXPECT_EQ(SharedDataVersionSaver::Prefix("football", "com.studio.ota.football"), "football");
}

// The game registers the start hook (its own tests start whole games); here
// the step itself runs.
TEST_F(SharedDataVersionSaverTest, SavesTheSelectedApplicationOrSaysThereIsNone) {
  SharedDataVersionSaver::SaveVersion();
  EXPECT_EQ(CountLog(LogLevel::Error, ""), 0) << "the shipped settings select this game";

  ApplicationController::DeselectApplication();
  SharedDataVersionSaver::SaveVersion();
  // Saving with nothing selected must log one error and return normally.
  EXPECT_EQ(CountLog(LogLevel::Error, "select no cached application"), 1);
}

}  // namespace

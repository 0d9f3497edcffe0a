/*
 * Checks how the install mode is read from the command line and how it combines with the enforce
 * setting once a session has started. The staff answer and the banner are compared separately,
 * because they can differ: a debug, adhoc or editor install counts as staff without showing a
 * banner. Settings and install mode outlive a session, so the fixture puts both back after each
 * case.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "app/football/GameOptions.h"
#include "app/football/GameSession.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "sdk/analytics/VantorerChecker.h"
#include "support/TempDir.h"

using engine::InstallMode;
using sdk::VantorerChecker;

namespace {

TEST(StaffBuildOptionsTest, InstallModeFlag) {
#ifdef NDEBUG
  EXPECT_EQ(GameOptions::Parse({}).installMode, InstallMode::Store) << "an optimised build is a store install";
#else
  EXPECT_EQ(GameOptions::Parse({}).installMode, InstallMode::DeveloperBuild);
#endif
  const std::pair<const char*, InstallMode> modes[] = {{"store", InstallMode::Store},
                                                       {"debug", InstallMode::DeveloperBuild},
                                                       {"adhoc", InstallMode::Adhoc},
                                                       {"enterprise", InstallMode::Enterprise},
                                                       {"editor", InstallMode::Editor}};
  for (const auto& [name, mode] : modes) EXPECT_EQ(GameOptions::Parse({"--install-mode", name}).installMode, mode) << name;
  // Mode names are matched with their case, so "Store" is refused although "store" is accepted; a
  // flag with no value after it is refused too.
  EXPECT_THROW(GameOptions::Parse({"--install-mode", "Store"}), std::invalid_argument);
  EXPECT_THROW(GameOptions::Parse({"--install-mode"}), std::invalid_argument);
  EXPECT_NE(std::string(GameOptions::Usage()).find("--install-mode"), std::string::npos);
}

// One row of the table below: the two inputs, and the staff answer expected from them. The banner
// needs no field of its own, as it must equal enforce.
struct StaffCase {
  const char* mode;
  bool enforce;
  bool staff;
};

void PrintTo(const StaffCase& c, std::ostream* out) {
  *out << "--install-mode " << c.mode << (c.enforce ? ", enforced" : ", not enforced") << " -> "
       << (c.staff ? "staff" : "not staff");
}

// A whole game start: the banner shows exactly when the settings enforce the
// staff check, and the staff answer follows the install mode.
class StaffBuildTest : public testing::TestWithParam<StaffCase> {
 protected:
  // The session is local to the test body and already gone here, so no running game sees the
  // reset.
  ~StaffBuildTest() override {
    VantorerChecker::SetSettings(nullptr);
    engine::Application::platform().installMode = engine::BuildInstallMode();
  }
  testing_support::TempDir _data;
};

TEST_P(StaffBuildTest, BannerAndStaffAnswer) {
  auto settings = std::make_shared<sdk::IsVantorerSettings>();
  settings->EnforceAndroid = GetParam().enforce;
  // The settings must be in place before the session is built, since the start hooks run with
  // them.
  VantorerChecker::SetSettings(settings);
  GameOptions options = GameOptions::Parse({"--headless", "--install-mode", GetParam().mode});
  options.dataDir = _data.path();
  int errors = 0;
  // Listening begins before the session exists, so errors logged while it is being built are
  // counted too. The lambda holds a reference to the local counter and must be removed before that
  // goes out of scope.
  const int listener = engine::Debug::AddListener([&](const std::string&, const std::string&, engine::LogLevel level) {
    if (level == engine::LogLevel::Error) ++errors;
  });
  GameSession session(options);
  session.engine().Step(1.0f / 60);
  engine::Debug::RemoveListener(listener);
  EXPECT_EQ(errors, 0) << "the start hooks (the version saver among them) run cleanly";

  EXPECT_EQ(VantorerChecker::IsVantorer(""), GetParam().staff);
  engine::GameObject* banner = session.engine().scene().Find("IsVantorerAndroidWarning");
  EXPECT_EQ(banner != nullptr, GetParam().enforce);
  // The expectation above does not end the test when it fails, so the pointer is tested before
  // use.
  if (banner) {
    EXPECT_TRUE(banner->activeInHierarchy());
  }
}

// Enforcing turns store and enterprise from not staff to staff; the other three modes are staff
// without it.
INSTANTIATE_TEST_SUITE_P(Modes, StaffBuildTest,
                         testing::Values(StaffCase{"store", false, false}, StaffCase{"store", true, true},
                                         StaffCase{"debug", false, true}, StaffCase{"adhoc", false, true},
                                         StaffCase{"enterprise", false, false}, StaffCase{"enterprise", true, true},
                                         StaffCase{"editor", false, true}));

}  // namespace

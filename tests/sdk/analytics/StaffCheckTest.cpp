/*
 * Checks who counts as staff, which depends on the install mode, a list of accounts and a setting
 * that enforces staff mode. All of these are static state, so the fixture saves or clears them
 * around each test. Settings come either from Enforce, which installs an object in memory, or from
 * UseSettingsFile followed by SetSettings(nullptr), which makes the next question read the file
 * again. The last tests cover the start hook's warning and the device identifier.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/ui/Text.h"
#include "sdk/analytics/DeviceIdentifierManager.h"
#include "sdk/analytics/VantorerChecker.h"
#include "sdk/data/SharedData.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

using namespace sdk;
using engine::InstallMode;
using engine::LogLevel;
using Source = VantorerChecker::InstallSource;

namespace {

// Must equal the name the start hook gives its object, as the tests find it by this text.
constexpr const char* kWarningName = "IsVantorerAndroidWarning";

// Restores the install mode, the staff list and the settings each test changes.
class StaffCheckTest : public testing_support::EngineTest {
 protected:
  // The old values are captured in the initialiser list, before a test can change them.
  StaffCheckTest() : _mode(engine::Application::platform().installMode), _accounts(VantorerChecker::VantorerGameAccounts) {
    engine::Debug::SetStderrEnabled(false);
    VantorerChecker::SetSettings(nullptr);
  }
  ~StaffCheckTest() override {
    engine::Application::platform().installMode = _mode;
    VantorerChecker::VantorerGameAccounts = _accounts;
    VantorerChecker::SetSettings(nullptr);
    DeviceIdentifierManager::Reset();
    // Lets a later test see shared data as not yet started.
    SharedData::alreadyInit = false;
    engine::Debug::SetStderrEnabled(true);
  }
  static void Enforce(bool enforce) {
    auto settings = std::make_shared<IsVantorerSettings>();
    settings->EnforceAndroid = enforce;
    VantorerChecker::SetSettings(settings);
  }
  // Points the resources at a folder whose only staff settings file holds `text`.
  void UseSettingsFile(const char* text) {
    std::filesystem::create_directories(_resources.path() / "IsVantorer");
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything reads it, and a second call overwrites the first. A null text writes nothing but
    // does not delete an earlier file either.
    if (text) std::ofstream(_resources.path() / "IsVantorer/IsVantorerSettings.json") << text;
    engine::Resources::SetRoot(_resources.path());
    // Without clearing the cache, settings loaded from the previous root could be returned.
    engine::Resources::ClearCache();
  }
  // Runs before the members are destroyed, so resources no longer point at the temporary folder
  // when it goes.
  void TearDown() override {
    engine::Resources::SetRoot(_root);
    engine::Resources::ClearCache();
  }

 private:
  InstallMode _mode;
  std::vector<std::string> _accounts;
  testing_support::TempDir _resources;
  // Read during construction, while the original root is still set.
  std::filesystem::path _root = engine::Resources::root();
};

// Expected source and staff answer while nothing is enforced; the enforced answers are the same
// for each mode and stand in the test itself.
struct ModeCase {
  InstallMode mode;
  Source source;
  bool staff;
};

void PrintTo(const ModeCase& c, std::ostream* out) {
  *out << "install mode " << static_cast<int>(c.mode) << " -> source " << static_cast<int>(c.source)
       << (c.staff ? ", staff" : ", not staff");
}

class InstallModeTest : public StaffCheckTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(InstallModeTest, SourceAndStaffAnswerWithAndWithoutEnforcing) {
  engine::Application::platform().installMode = GetParam().mode;
  Enforce(false);
  EXPECT_EQ(VantorerChecker::GetInstallSource(), GetParam().source);
  EXPECT_EQ(VantorerChecker::IsVantorer(""), GetParam().staff);
  // Switched within one test to show that the setting is consulted anew: a Store install goes from
  // Store and not staff to Debug and staff.
  Enforce(true);
  EXPECT_EQ(VantorerChecker::GetInstallSource(), Source::Debug);
  EXPECT_TRUE(VantorerChecker::IsVantorer(""));
}

// Debug, Test and Editor count as staff; Store and Unknown do not. Enterprise has no source of its
// own and falls under Unknown.
INSTANTIATE_TEST_SUITE_P(Modes, InstallModeTest,
                         testing::Values(ModeCase{InstallMode::Store, Source::Store, false},
                                         ModeCase{InstallMode::DeveloperBuild, Source::Debug, true},
                                         ModeCase{InstallMode::Adhoc, Source::Test, true},
                                         ModeCase{InstallMode::Enterprise, Source::Unknown, false},
                                         ModeCase{InstallMode::Editor, Source::Editor, true},
                                         ModeCase{InstallMode::Unknown, Source::Unknown, false}));

TEST_F(StaffCheckTest, StoreInstallIsStaffOnlyForAListedAccount) {
  engine::Application::platform().installMode = InstallMode::Store;
  Enforce(false);
  VantorerChecker::VantorerGameAccounts = {"G:1234"};
  EXPECT_TRUE(VantorerChecker::IsVantorer("G:1234"));
  // Accounts are compared with case: "g:1234" does not match the listed "G:1234".
  EXPECT_FALSE(VantorerChecker::IsVantorer("g:1234"));
  EXPECT_FALSE(VantorerChecker::IsVantorer(""));
}

TEST_F(StaffCheckTest, SettingsFileDecidesAndAMissingOrBrokenOneIsNotEnforced) {
  EXPECT_FALSE(VantorerChecker::IsEnforcedOnAndroid()) << "the shipped settings";
  // The null case has to come first, because a file written by another case would stay in the
  // folder. The cast is needed as a bare nullptr has a different type from the strings and the
  // list's type could not be deduced.
  for (const char* text : {static_cast<const char*>(nullptr), R"({"EnforceAndroid": "yes"})", "{"}) {
    UseSettingsFile(text);
    VantorerChecker::SetSettings(nullptr);
    EXPECT_FALSE(VantorerChecker::IsEnforcedOnAndroid()) << (text ? text : "no file");
  }
  // Three inputs but two errors, so they do not each log exactly one.
  EXPECT_EQ(CountLog(LogLevel::Error, "IsVantorer/IsVantorerSettings"), 2);
  // A valid file in the same place turns enforcement on, which shows that the folder is really
  // read and the earlier answers came from the contents.
  UseSettingsFile(R"({"EnforceAndroid": true})");
  VantorerChecker::SetSettings(nullptr);
  EXPECT_TRUE(VantorerChecker::IsEnforcedOnAndroid());
}

TEST_F(StaffCheckTest, StartHookShowsTheWarningOnlyWhenEnforced) {
  Enforce(false);
  VantorerChecker::OnGameStart();
  EXPECT_EQ(scene().Find(kWarningName), nullptr);

  Enforce(true);
  VantorerChecker::OnGameStart();
  engine::GameObject* warning = scene().Find(kWarningName);
  ASSERT_NE(warning, nullptr);
  EXPECT_TRUE(warning->isPersistent());
  const engine::Text* text = warning->GetComponentInChildren<engine::Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text->text().find("STAFF BUILD"), std::string::npos);
  scene().ReloadScene();
  Step();
  // Looked up again by name, since the old pointer would dangle if the reload had destroyed the
  // object.
  EXPECT_NE(scene().Find(kWarningName), nullptr) << "the warning survives scene loads";
}

TEST_F(StaffCheckTest, DeviceIdentityIsNeverUsedAndSharedDataStartsOnce) {
  EXPECT_FALSE(DeviceIdentifierManager::CanUseDeviceIdentifier());
  EXPECT_FALSE(DeviceIdentifierManager::GetDeviceIdentifier());
  // Starts both from scratch, so the single log line counted at the end comes from this test's own
  // calls.
  DeviceIdentifierManager::Reset();
  SharedData::alreadyInit = false;
  DeviceIdentifierManager& manager = DeviceIdentifierManager::Instance();
  EXPECT_EQ(&DeviceIdentifierManager::Instance(), &manager);
  EXPECT_FALSE(manager.CanUseLocalStorage()) << "no external storage permission on this platform";
  SharedData::Init();
  EXPECT_TRUE(SharedData::alreadyInit);
  // The message must appear once over the Instance calls and Init together.
  EXPECT_EQ(CountLog(LogLevel::Log, "Shared data won't work since we want to avoid to display a popup to the users"), 1);
}

}  // namespace

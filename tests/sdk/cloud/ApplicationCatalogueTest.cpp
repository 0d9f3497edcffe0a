/*
 * Exercises the workspace settings, the application record, the stored catalogue of applications
 * and the controller that selects one of them. An application travels as JSON text: a record is
 * read from it, written back out, kept in ApplicationSettings under its slug, and read again when
 * the settings or the controller are asked for it. The tests share process-wide state (both
 * settings instances, the controller's current application and the resource cache), which the
 * fixture resets around each test. Android version codes are checked in a separate parameterised
 * suite that needs none of that state.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Resources.h"
#include "sdk/cloud/Application.h"
#include "sdk/cloud/ApplicationController.h"
#include "sdk/cloud/ApplicationSettings.h"
#include "sdk/cloud/WorkspaceSettings.h"
#include "support/EngineTest.h"

using namespace sdk;
using platform::JsonNode;

namespace {

// Each test starts from the shipped settings assets, loaded again.
class ApplicationCatalogueTest : public testing_support::EngineTest {
 protected:
  // Resetting on both sides keeps changes made by earlier suites out of this test, and this test's
  // changes out of later ones.
  ApplicationCatalogueTest() { Reset(); }
  ~ApplicationCatalogueTest() override { Reset(); }
  // The cache and the instances have to be dropped together. Tests write straight into the object
  // Get() returns, so leaving either in place could hand that changed object to the next test.
  static void Reset() {
    engine::Resources::ClearCache();  // the loader hands out one shared asset object
    WorkspaceSettings::SetInstance(nullptr);
    ApplicationSettings::SetInstance(nullptr);
    ApplicationController::Application.reset();
  }
  // Starts from a newly constructed record, so members missing from the text show their defaults
  // and not values kept from an earlier Init.
  static std::shared_ptr<Application> Load(const std::string& text) {
    auto application = std::make_shared<Application>();
    application->Init(JsonNode::Parse(text));
    return application;
  }
};

TEST_F(ApplicationCatalogueTest, EnvironmentIsProductionAndUrlFollowsTheSettings) {
  auto settings = WorkspaceSettings::Get();
  // The two getters differ here: GetEnvironment() answers PRODUCTION although the instance says
  // LOCAL, while GetUrl() without an argument follows the instance.
  settings->Environment = ENVIRONMENT::LOCAL;
  EXPECT_EQ(WorkspaceSettings::GetEnvironment(), ENVIRONMENT::PRODUCTION);
  // An empty LocalIP leaves the host part blank; the port is still appended.
  EXPECT_EQ(WorkspaceSettings::GetUrl(), "http://:3000");
  settings->LocalIP = "192.168.1.20";
  EXPECT_EQ(WorkspaceSettings::GetUrl(), "http://192.168.1.20:3000");
  EXPECT_EQ(WorkspaceSettings::GetUrl(ENVIRONMENT::PRODUCTION), "https://" + WorkspaceSettings::ProductionHost());
  EXPECT_FALSE(WorkspaceSettings::ProductionHost().empty());
  try {
    // The cast makes a value outside the named environments. FAIL() is reached only when nothing
    // is thrown, and an exception of another type is not caught here, so it fails the test as
    // well.
    WorkspaceSettings::GetUrl(static_cast<ENVIRONMENT>(7));
    FAIL() << "an unknown environment has no URL";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "You have to specify your environment in the Vantor Admin Editor Settings Window.");
  }
}

TEST_F(ApplicationCatalogueTest, WorkspaceSettingsLoadAndWriteTheirJsonForm) {
  WorkspaceSettings settings;
  // An empty localIP is left out of the written form. Once set it is written last, whatever its
  // place in the text that was read.
  EXPECT_EQ(settings.ToJSON().ToString(), R"({"environment":"PRODUCTION","requestTimeout":5000,"customSymbols":[]})");
  settings.Init(
      JsonNode::Parse(R"({"environment":"LOCAL","localIP":"10.0.0.2","requestTimeout":30,"customSymbols":["A","B"]})"));
  EXPECT_EQ(settings.ToJSON().ToString(),
            R"({"environment":"LOCAL","requestTimeout":30,"customSymbols":["A","B"],"localIP":"10.0.0.2"})");
  // Names that are not exactly an environment, and members of another kind, change nothing.
  settings.Init(JsonNode::Parse(R"({"environment":"local","requestTimeout":"9","customSymbols":"C"})"));
  settings.Init(JsonNode::Parse(R"({"environment":2})"));
  settings.Init(JsonNode());
  EXPECT_EQ(settings.Environment, ENVIRONMENT::LOCAL);
  EXPECT_EQ(settings.RequestTimeout, 30);
  EXPECT_EQ(settings.CustomSymbols, (std::vector<std::string>{"A", "B"}));
  // Save reads the given node into the settings, much as Init does. An empty array does clear
  // CustomSymbols, unlike the string "C" above, which left A and B in place.
  const JsonNode production = JsonNode::Parse(R"({"environment":"PRODUCTION","customSymbols":[]})");
  settings.Save(&production);
  EXPECT_EQ(settings.Environment, ENVIRONMENT::PRODUCTION);
  EXPECT_TRUE(settings.CustomSymbols.empty());
}

TEST_F(ApplicationCatalogueTest, ApplicationMissingMembersAndWrittenOrder) {
  // Only the slug and the modules are given, so the expectations below show each default: empty
  // organisation, the platform's version, and an absent name that is written as null.
  auto application = Load(R"({"slug":"rush","modules":{"ads":{"on":true},"iap":{}}})");
  EXPECT_EQ(application->OrgSlug, "");
  EXPECT_EQ(application->VersionNumber, engine::Application::platform().version);
  EXPECT_FALSE(application->Name);
  EXPECT_EQ(application->GetPageIndex(), "rush");
  // Modules are a sequence of name and value pairs that keeps the order of the text, which the
  // written form repeats.
  ASSERT_EQ(application->ModulesConfig.size(), 2u);
  EXPECT_EQ(application->ModulesConfig[0].first, "ads");
  EXPECT_EQ(
      application->ToString(),
      R"({"name":null,"slug":"rush","OrganizationSlug":"","versionNumber":")" +
          engine::Application::platform().version +
          R"(","buildNumber":0,"icon_url":null,"isArchived":false,)"
          R"("storeConfig":{"iosBundleId":"","androidBundleId":"","androidKeystoreName":"","androidKeystorePassword":""},)"
          R"("modules":{"ads":{"on":true},"iap":{}}})");

  // Version and build and the bundle ids keep their values; the rest is reset.
  application->Init(JsonNode::Parse(R"({"versionNumber":"2.0.1","buildNumber":7,"isArchived":true,
      "storeConfig":{"androidBundleId":"com.a","androidKeystoreName":"k","androidKeystorePassword":"hunter2"}})"));
  // A second Init on the same object is not a fresh load. Version 2.0.1 and build 7 survive
  // because this text does not mention them, while isArchived falls back to false, the modules are
  // empty, and the password given only in the first text is gone.
  application->Init(JsonNode::Parse(R"({"slug":"rush","storeConfig":{"androidKeystoreName":"k2"}})"));
  EXPECT_EQ(application->VersionNumber, "2.0.1");
  EXPECT_EQ(application->BuildNumber, 7);
  EXPECT_FALSE(application->isArchived);
  EXPECT_TRUE(application->ModulesConfig.empty());
  EXPECT_EQ(application->StoreConfig->AndroidKeyStoreName, "k2");
  EXPECT_EQ(application->StoreConfig->AndroidKeyStorePassword, "");
}

TEST_F(ApplicationCatalogueTest, KeyStorePasswordStaysInMemory) {
  // The record itself holds the password after loading; only its written form leaves it out.
  auto application = Load(R"({"slug":"rush","storeConfig":{"androidKeystorePassword":"hunter2"}})");
  EXPECT_EQ(application->StoreConfig->AndroidKeyStorePassword, "hunter2");
  EXPECT_EQ(application->ToString().find("hunter2"), std::string::npos);

  auto settings = ApplicationSettings::Get();
  // Three ways into the catalogue are covered: raw text through Set, a JSON node through CacheApp,
  // and a record that still holds the password in memory.
  settings->Set("raw", R"({"slug":"raw","storeConfig":{"androidKeystorePassword":"hunter2"}})");
  ApplicationController::CacheApp(
      JsonNode::Parse(R"({"slug":"json","storeConfig":{"androidKeystorePassword":"hunter2"}})"), false, true);
  ApplicationController::CacheApp(*application, false, true);
  // Looks at the stored text of every entry, including any that came with the shipped settings.
  // The slug is printed so that a failure names its entry.
  for (const auto& [slug, text] : settings->applications) {
    EXPECT_EQ(text.find("hunter2"), std::string::npos) << slug;
  }
}

// One expected conversion. A code of 0 stands for a version that yields no usable code.
struct VersionCase {
  const char* version;
  int build;
  int code;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case with it; otherwise
// it would show the raw bytes of the struct.
void PrintTo(const VersionCase& c, std::ostream* out) {
  *out << "version \"" << c.version << "\" build " << c.build << " -> " << c.code;
}

class AndroidVersionCodeTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(AndroidVersionCodeTest, FromVersionAndBuild) {
  Application application;
  application.VersionNumber = GetParam().version;
  application.BuildNumber = GetParam().build;
  EXPECT_EQ(application.GetAndroidVersionCode(), GetParam().code);
}

// Each part takes two decimal digits below the one before: "1.2.3" with build 4 gives 1*1000000 +
// 2*10000 + 3*100 + 4 = 1020304. Anything but three numeric parts gives 0, and so does "3000.0.0",
// whose 3000000000 does not fit in a 32-bit int.
INSTANTIATE_TEST_SUITE_P(Versions, AndroidVersionCodeTest,
                         ::testing::Values(VersionCase{"1.2", 4, 0}, VersionCase{"1.2.3", 4, 1020304},
                                           VersionCase{"0.1.0", 1, 10001}, VersionCase{"1.2.3.4", 4, 0},
                                           VersionCase{"1.x.3", 4, 0}, VersionCase{"1..3", 4, 0},
                                           VersionCase{"3000.0.0", 0, 0}, VersionCase{"", 0, 0}));

TEST_F(ApplicationCatalogueTest, SettingsReadsAndWrites) {
  ApplicationSettings settings;
  // An empty slug is no valid key, so both overloads of Set ignore it.
  settings.Set("", R"({"slug":""})");
  settings.Set("", Application());
  EXPECT_TRUE(settings.applications.empty());

  settings.Set("a", R"({"slug":"a","OrganizationSlug":"north"})");
  settings.Set("b", R"({"slug":"b","OrganizationSlug":"south"})");
  settings.Set("c", R"({"slug":"c","OrganizationSlug":"north"})");
  settings.Set("broken", "{not json");
  settings.Set("list", "[1]");
  // The two unusable entries do not disturb the listing, and "north", shared by a and c, appears
  // once.
  EXPECT_EQ(settings.GetOrganizationsSlug(), (std::vector<std::string>{"north", "south"}));
  auto north = settings.GetApplications("north");
  ASSERT_EQ(north.size(), 2u);
  EXPECT_EQ(north[1]->Slug, "c");
  EXPECT_NE(settings.GetApplication("a", nullptr), settings.GetApplication("a", nullptr)) << "a fresh record each call";
  // Text that does not parse gives the caller's fallback and logs an error. "[1]" does parse, but
  // an array is no application, so the record is null.
  EXPECT_EQ(settings.GetJSON("broken", JsonNode("none")), JsonNode("none"));
  EXPECT_EQ(settings.GetApplication("list", nullptr), nullptr);
  EXPECT_EQ(settings.GetJSON("", JsonNode(1)), JsonNode(1));
  EXPECT_GT(CountLog(engine::LogLevel::Error, "\"broken\" is not JSON"), 0);

  EXPECT_EQ(settings.GetSelectedApplication(), nullptr);
  settings.selectedApplication = "";
  EXPECT_EQ(settings.GetSelectedApplication(), nullptr);
  settings.selectedApplication = "b";
  EXPECT_EQ(settings.GetSelectedApplication()->OrgSlug, "south");
  // A kept parse never outlives its text, however the entry changes.
  settings.Set("b", R"({"slug":"b","OrganizationSlug":"west"})");
  EXPECT_EQ(settings.GetSelectedApplication()->OrgSlug, "west");
  // Writes to the map directly, bypassing Set, so a kept parse has to be checked against the text
  // itself and cannot rely on Set to drop it.
  settings.applications["b"] = R"({"slug":"b","OrganizationSlug":"east"})";
  EXPECT_EQ(settings.GetSelectedApplication()->OrgSlug, "east");
  // The change stays on the returned record; the next call answers from the stored text again.
  settings.GetSelectedApplication()->OrgSlug = "changed by a caller";
  EXPECT_EQ(settings.GetSelectedApplication()->OrgSlug, "east");
  settings.Remove("missing");
  settings.Remove("b");
  EXPECT_FALSE(settings.hasKey("b"));
  EXPECT_EQ(settings.GetSelectedApplication(), nullptr);
  settings.RemoveAllApplications();
  EXPECT_TRUE(settings.applications.empty());
}

TEST_F(ApplicationCatalogueTest, ControllerSelectsCachedApplications) {
  ApplicationController::CacheApp(JsonNode::Parse(R"({"slug":"rush","versionNumber":"3.1.4"})"), false, true);
  // A failed selection returns null and leaves no current application behind.
  EXPECT_EQ(ApplicationController::SelectApplication("nowhere"), nullptr);
  EXPECT_EQ(ApplicationController::Application, nullptr);

  auto selected = ApplicationController::SelectApplication("rush");
  ASSERT_NE(selected, nullptr);
  // Selecting updates two places that must agree: the controller's pointer and the slug remembered
  // in the settings.
  EXPECT_EQ(ApplicationController::Application, selected);
  EXPECT_EQ(ApplicationSettings::Get()->selectedApplication, "rush");
  EXPECT_EQ(ApplicationController::GetSelectedApplication()->VersionNumber, "3.1.4");

  ApplicationController::DeselectApplication();
  EXPECT_EQ(ApplicationController::Application, nullptr);
  EXPECT_EQ(ApplicationController::GetSelectedApplication(), nullptr);
  ApplicationController::RemoveAllApplications();
  EXPECT_EQ(ApplicationController::GetOne("rush"), nullptr);
}

TEST_F(ApplicationCatalogueTest, ShippedSettingsNameThisGame) {
  // Ties the shipped assets to the running build: the version and the Android bundle id must equal
  // what platform() reports, so changing one side alone fails here.
  ApplicationController::Init(false);
  auto game = ApplicationController::GetSelectedApplication();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->Slug, "football");
  EXPECT_EQ(game->VersionNumber, engine::Application::platform().version);
  EXPECT_GT(game->BuildNumber, 0);
  EXPECT_EQ(game->StoreConfig->AndroidBundleId, engine::Application::platform().identifier);
  EXPECT_EQ(WorkspaceSettings::Get()->Environment, ENVIRONMENT::PRODUCTION);
  EXPECT_EQ(WorkspaceSettings::Get()->RequestTimeout, 5000);
}

}  // namespace

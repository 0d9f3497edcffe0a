/*
 * Checks the three kinds of shared instance (plain, component, asset), the key and value table and
 * the type name lookups. The fixture registers the test types under fixed names before each test,
 * and the expected object names, warnings and lookup results are built on those names. Most
 * singleton checks call Instance() again and compare it with what the first call gave, so a second
 * creation shows up as a different pointer or a lost value.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Resources.h"
#include "sdk/services/AssetSingleton.h"
#include "sdk/services/ComponentSingleton.h"
#include "sdk/services/ShellStaticData.h"
#include "sdk/services/Singleton.h"
#include "sdk/services/TypesGetter.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

using namespace sdk;
using engine::LogLevel;

namespace {

class Counter {
 public:
  int value = 0;
};

class Haptics : public ComponentSingleton<Haptics> {};
class QuitWatcher : public ComponentSingleton<QuitWatcher> {};

class Tuning : public AssetSingleton<Tuning> {
 public:
  int inits = 0;
  void OnInit() override { ++inits; }
};

class Outer {
 public:
  class Inner : public engine::Object {};
};

class SingletonsTest : public testing_support::EngineTest {
 protected:
  SingletonsTest() {
    // Engine log lines stay off stderr until the destructor turns it on again. The base class
    // listener still records them, which the quit test relies on.
    engine::Debug::SetStderrEnabled(false);
    auto& registry = engine::TypeRegistry::Instance();
    registry.Register<Haptics, engine::Component>("Tests.Haptics");
    registry.Register<QuitWatcher, engine::Component>("Tests.QuitWatcher");
    registry.Register<Tuning, engine::Asset>("Tests.Tuning");
    registry.Register<Outer::Inner, engine::Object>("Tests.Outer+Inner");
    ShellStaticData::Register();
  }
  ~SingletonsTest() override { engine::Debug::SetStderrEnabled(true); }
};

TEST_F(SingletonsTest, PlainSingletonIsMadeOnce) {
  Singleton<Counter>::Instance().value = 4;
  EXPECT_EQ(Singleton<Counter>::Instance().value, 4);
}

TEST_F(SingletonsTest, ComponentSingletonIsCreatedOnAPersistentObjectOnce) {
  Haptics* first = Haptics::Instance();
  ASSERT_NE(first, nullptr);
  // The object is named after the registered type name with a tilde in front, so this depends on
  // the name given in the fixture.
  EXPECT_EQ(first->gameObject().name(), "~Tests.Haptics");
  EXPECT_TRUE(first->gameObject().isPersistent());
  EXPECT_EQ(Haptics::Instance(), first);
  EXPECT_EQ(scene().FindObjectsOfType<Haptics>().size(), 1u);
}

TEST_F(SingletonsTest, ComponentSingletonIsNotMadeAgainOnceTheAppQuits) {
  // The instance has to exist before Quit(), so that the null afterwards comes from quitting and
  // not from a failed creation.
  ASSERT_NE(QuitWatcher::Instance(), nullptr);
  engine::Application::Quit();
  EXPECT_EQ(QuitWatcher::Instance(), nullptr);
  EXPECT_EQ(CountLog(LogLevel::Warning, "Tests.QuitWatcher' already destroyed on application quit"), 1);
}

TEST_F(SingletonsTest, AssetSingletonWithoutResourceIsMadeEmptyAndInitialisedOnce) {
  testing_support::TempDir resources;
  const auto previousRoot = engine::Resources::root();
  // The empty folder holds no Tuning.asset, which forces the path that makes an instance without a
  // file.
  engine::Resources::SetRoot(resources.path());
  EXPECT_EQ(Tuning::GetFilename(), "Tuning.asset");
  auto tuning = Tuning::Instance();
  ASSERT_NE(tuning, nullptr);
  EXPECT_EQ(Tuning::Instance(), tuning);
  EXPECT_EQ(tuning->inits, 1);
  engine::Resources::SetRoot(previousRoot);
  engine::Resources::ClearCache();
}

TEST_F(SingletonsTest, ShellStaticDataReadsItsTable) {
  ShellStaticData table;
  // An empty key is not stored: the lookups below find nothing and get the default back.
  table.Set("", "ignored");
  table.Set("Media/Cache", R"({"size":3})");
  // A lone brace is incomplete JSON, so GetJSON has to return its fallback for this key.
  table.Set("broken", "{");
  EXPECT_FALSE(table.hasKey(""));
  EXPECT_EQ(table.Get("", "d"), "d");
  EXPECT_EQ(table.Get("missing", "d"), "d");
  EXPECT_EQ(table.GetJSON("Media/Cache", platform::JsonNode())["size"].AsInt(), 3);
  EXPECT_EQ(table.GetJSON("broken", "fallback").AsString(), "fallback");
  table.Remove("Media/Cache");
  EXPECT_FALSE(table.hasKey("Media/Cache"));
}

TEST_F(SingletonsTest, TypesGetterAnswersFromTheRegistry) {
  EXPECT_EQ(TypesGetter::GetSimpleName("Tests.Outer+Inner"), "Inner");
  EXPECT_EQ(TypesGetter::GetSimpleName(*engine::TypeRegistry::Instance().Find<Outer::Inner>()), "Inner");
  // The type argument is shortened as well as the outer name.
  EXPECT_EQ(TypesGetter::GetSimpleName("List<Sdk.Data.CachedData>"), "List<CachedData>");
  auto assets = TypesGetter::GetTypesThatImplementsInterface<IScriptableSingleton>();
  bool hasTuning = false, hasAsset = false;
  // The whole list is scanned, so the test does not depend on the order of the types.
  for (const auto* type : assets) {
    hasTuning |= type->fullName == "Tests.Tuning";
    hasAsset |= type->fullName == "Engine.Asset";
  }
  EXPECT_TRUE(hasTuning);
  EXPECT_FALSE(hasAsset);
  EXPECT_FALSE(TypesGetter::GetClassesThatImplementsInterface<IScriptableSingleton>().empty());
}

}  // namespace

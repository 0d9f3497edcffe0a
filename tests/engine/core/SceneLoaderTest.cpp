/*
 * Loads JSON scenes and templates that the tests write themselves, and checks either the objects
 * that come out or the place and reason of a failed load. The fixture registers two small types,
 * points the global Resources root at a temporary folder and puts one settings asset and one
 * template there. Scenes, templates and assets are then read from that folder, and a failure
 * arrives as a LoadError with a JSON path and an expected value. The seeded random numbers are
 * tested on their own at the end and use nothing of the fixture.
 */
#include "engine/core/SceneLoader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeRegistry.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

class Stats : public Asset {
 public:
  float speed = 1;
  int hits = 0;
};

// Holds one member for each kind of value the loader must convert: a number, a vector, references
// to an object and to a component, a shared asset, a template and a list.
class Mover : public Component {
 public:
  float speed = 0;
  Vector3 target;
  Ref<GameObject> partner;
  Ref<Mover> other;
  std::shared_ptr<Stats> stats;
  TemplateRef spawn;
  std::vector<int> steps;
  // Counts OnCreate calls. It is not registered as a field, so no file can set it, and 1 means
  // OnCreate ran exactly once.
  int created = 0;
  float limit() const { return _limit; }
  // The loader must not let this exception through as it is: the test for bad files expects a
  // LoadError at the field's path, with this message in brackets.
  void SetLimit(float limit) {
    if (limit < 0) throw std::invalid_argument("limit must not be negative");
    _limit = limit;
  }
  float _limit = 0;
  void OnCreate() override { ++created; }
  void Reset() { speed = 0; }
};

// Runs from the fixture's constructor, so tests that share a process register the same names
// again, and Register has to accept that.
void RegisterTestTypes() {
  auto& r = TypeRegistry::Instance();
  r.Register<Stats, Asset>("Test.Stats").Field("speed", &Stats::speed).Field("hits", &Stats::hits);
  r.Register<Mover, Component>("Test.Mover")
      .Field("speed", &Mover::speed)
      .Field("target", &Mover::target)
      .Field("partner", &Mover::partner)
      .Field("other", &Mover::other)
      .Field("stats", &Mover::stats)
      .Field("spawn", &Mover::spawn)
      .Field("steps", &Mover::steps)
      .Property("limit", &Mover::limit, &Mover::SetLimit)
      .Method("Reset", &Mover::Reset);
}

class SceneLoaderTest : public testing_support::EngineTest {
 protected:
  // Runner's "Body" and "." have no leading slash, so they are looked up from the object that
  // holds the component: its child Body and the object itself. A path such as "/B" starts at the
  // scene root instead.
  SceneLoaderTest() {
    RegisterTestTypes();
    Resources::SetRoot(dir.path());
    Write("Settings/Fast.json", R"({"speed": 7.5, "hits": 2})");
    Write("Templates/Runner.json", R"({
      "name": "Runner",
      "components": [{"type": "Test.Mover", "fields": {"speed": 3, "partner": "Body", "other": "."}}],
      "children": [{"name": "Body"}]
    })");
  }
  // The root is global, so it goes back to the source tree's resources for whichever test runs
  // next. This body runs before dir is destroyed.
  ~SceneLoaderTest() override { Resources::SetRoot(FOOTBALL_SOURCE_DIR "/resources"); }

  void Write(const std::string& relative, const std::string& text) {
    auto file = dir.path() / relative;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the text is written out before a
    // loader opens the file.
    std::ofstream(file) << text;
  }

  // Gives the path and the expectation of a failed load as one string, or "loaded". The method
  // hides the exception type of the same name, which is why the catch clause spells out
  // engine::LoadError. After "loaded" the new objects stay in the scene.
  std::string LoadError(const std::string& text) {
    Write("scene.json", text);
    try {
      SceneLoader::LoadFile(scene(), dir.path() / "scene.json");
    } catch (const engine::LoadError& e) {
      return e.jsonPath() + " | " + e.expected();
    }
    return "loaded";
  }

  testing_support::TempDir dir;
};

TEST_F(SceneLoaderTest, LoadsObjectsFieldsAndForwardReferences) {
  // A refers to B and B1, which come later in the text, so references can be resolved only once
  // those objects exist. B gives its type as "Mover", without the "Test." prefix, and must still
  // get the component.
  Write("scene.json", R"({"objects": [
    {"name": "A", "layer": 3, "tag": "Player", "position": [1, 2, 3],
     "components": [{"type": "Test.Mover", "fields": {
        "speed": 2.5, "target": [0, 0, 9], "partner": "/B/B1", "other": "/B",
        "stats": "Settings/Fast", "spawn": "Runner", "steps": [1, 2]}}]},
    {"name": "B", "components": [{"type": "Mover"}], "children": [{"name": "B1", "active": false}]}
  ]})");
  SceneLoader::LoadFile(scene(), dir.path() / "scene.json");
  GameObject* a = scene().Find("A");
  ASSERT_NE(a, nullptr);
  auto* mover = a->GetComponent<Mover>();
  ASSERT_NE(mover, nullptr);
  EXPECT_EQ(a->layer(), 3);
  EXPECT_EQ(a->tag(), "Player");
  EXPECT_EQ(a->transform().position(), Vector3(1, 2, 3));
  EXPECT_FLOAT_EQ(mover->speed, 2.5f);
  EXPECT_EQ(mover->target, Vector3(0, 0, 9));
  EXPECT_EQ(mover->partner.Get(), scene().Find("B/B1"));
  EXPECT_EQ(mover->other.Get(), scene().Find("B")->GetComponent<Mover>());
  ASSERT_TRUE(mover->stats);
  EXPECT_FLOAT_EQ(mover->stats->speed, 7.5f);
  ASSERT_TRUE(mover->spawn);
  EXPECT_EQ(mover->spawn->name(), "Runner");
  EXPECT_EQ(mover->steps, (std::vector<int>{1, 2}));
  EXPECT_EQ(mover->created, 1);
  // Find has to return inactive objects too, or this line would dereference null.
  EXPECT_FALSE(scene().Find("B/B1")->activeSelf());
}

TEST_F(SceneLoaderTest, BadFilesNameTheMemberAndWhatWasExpected) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Test.Mover", "fields": {"speed": "fast"}}]}]})",
       "$.objects[0].components[0].fields.speed | a number"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Test.Mover", "fields": {"sped": 1}}]}]})",
       "$.objects[0].components[0].fields.sped | a field of Test.Mover"},
      // A NUL in a name would cut the message short.
      {R"({"objects": [{"name": "A", "components": [{"type": "Test.Mover", "fields": {"sp\u0000d": 1}}]}]})",
       R"($.objects[0].components[0].fields.sp\u0000d | a field of Test.Mover)"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "$.objects[0].components[0].type | the registered class name of a component (\"Nope\" is not one)"},
      {R"({"objects": [{"name": "A", "children": [{"position": [1, 2]}]}]})",
       "$.objects[0].children[0].position | an array of 3 numbers"},
      {R"({"objects": [{"components": [{"type": "Test.Mover", "fields": {"partner": "/Missing"}}]}]})",
       "$.objects[0].components[0].fields.partner | the path of an existing object (\"/Missing\" was not found)"},
      {R"({"objects": [{"components": [{"type": "Test.Mover", "fields": {"other": "/B"}}]}, {"name": "B"}]})",
       "$.objects[0].components[0].fields.other | an object with a Test.Mover component"},
      {R"({"objects": [{"layer": 40}]})", "$.objects[0].layer | a layer name or a layer number in 0..31"},
      {R"({"objects": {"name": "A"}})", "$.objects | an array of objects"},
      {R"({"objects": [)", "$.objects[0] | valid JSON"},
      {R"({"objects": [{"components": [{"type": "Test.Mover", "fields": {"speed": 1e400}}]}]})",
       "$.objects[0].components[0].fields.speed | valid JSON ([json.exception.out_of_range.406] number overflow"},
      {R"({"objects": [{"components": [{"type": "Test.Mover", "fields": {"limit": -1}}]}]})",
       "$.objects[0].components[0].fields.limit | a value the field takes (limit must not be negative)"},
  };
  for (const auto& c : cases) {
    std::string error = LoadError(c.text);
    // Only the start is compared: the text for 1e400, a number too large for a double, quotes the
    // JSON library's message, which goes on after "number overflow".
    EXPECT_TRUE(error.starts_with(c.error)) << error;
    EXPECT_EQ(scene().objectCount(), 0u) << "a failed load leaves nothing behind: " << c.text;
  }
}

// NestedChildren(1) gives {"objects": [{"children": []}]}. Each level adds an object and an array,
// so n levels nest 2n + 2 deep as JSON.
std::string NestedChildren(int levels) {
  std::string text = R"({"objects": [)";
  for (int i = 0; i < levels; ++i) text += R"({"children": [)";
  for (int i = 0; i < levels; ++i) text += "]}";
  return text + "]}";
}

// A file or a tree of templates that would exhaust the stack or the memory
// fails at load instead.
TEST_F(SceneLoaderTest, DeepOrMultiplyingTreesFailAtLoad) {
  EXPECT_EQ(LoadError(NestedChildren(60)), "loaded");
  // 100 levels are 202 deep as JSON, under the parser's 256, so the limit on objects answers.
  // 20000 levels are 40002 deep and already fail in parsing.
  EXPECT_TRUE(LoadError(NestedChildren(100)).ends_with("| objects nested less than 64 deep"));
  EXPECT_TRUE(LoadError(NestedChildren(20000)).starts_with("$ | valid JSON (JSON nests deeper than 256 levels"));

  // Six levels of templates of ten copies each: a million objects.
  for (int level = 0; level < 6; ++level) {
    std::string children;
    for (int i = 0; i < 10; ++i) {
      children += std::string(i ? "," : "") + "{\"template\": \"Level" + std::to_string(level + 1) + "\"}";
    }
    Write("Templates/Level" + std::to_string(level) + ".json", R"({"children": [)" + children + "]}");
  }
  Write("Templates/Level6.json", "{}");
  // The 60-level tree loaded above is still in the scene, so the count is compared with this value
  // and not with zero.
  size_t before = scene().objectCount();
  EXPECT_EQ(LoadError(R"({"objects": [{"template": "Level0"}]})"), "$ | at most 100000 objects in one load");
  EXPECT_EQ(scene().objectCount(), before);
}

TEST_F(SceneLoaderTest, TheErrorMessageNamesTheFile) {
  Write("scene.json", R"({"objects": [{"name": 5}]})");
  try {
    SceneLoader::LoadFile(scene(), dir.path() / "scene.json");
    FAIL();
  } catch (const engine::LoadError& e) {
    EXPECT_EQ(std::string(e.what()), (dir.path() / "scene.json").string() + ": $.objects[0].name: expected a string");
  }
}

TEST_F(SceneLoaderTest, InstantiateCopiesDeeplyAndRunsOnCreateAtOnce) {
  auto runner = Resources::LoadTemplate("Runner");
  GameObject& copy = Object::Instantiate(*runner, {5, 0, 0}, Quaternion::Euler(0, 90, 0));
  auto* mover = copy.GetComponent<Mover>();
  ASSERT_NE(mover, nullptr);
  // OnCreate has run by the time Instantiate returns, with no frame in between.
  EXPECT_EQ(mover->created, 1);
  EXPECT_EQ(mover->partner.Get(), &copy.transform().Find("Body")->gameObject());
  EXPECT_EQ(mover->other.Get(), mover);
  EXPECT_EQ(copy.transform().position(), Vector3(5, 0, 0));

  // The template says 3, so a 9 in the second copy shows that Instantiate takes the live object's
  // present values.
  mover->speed = 9;
  GameObject& second = Object::Instantiate(copy, {0, 0, 0}, Quaternion::identity());
  auto* secondMover = second.GetComponent<Mover>();
  EXPECT_FLOAT_EQ(secondMover->speed, 9);
  EXPECT_EQ(secondMover->partner.Get(), &second.transform().Find("Body")->gameObject()) << "inner refs follow the copy";
  EXPECT_EQ(secondMover->other.Get(), secondMover);
  EXPECT_THROW(Resources::LoadTemplate("Missing"), engine::LoadError);
}

TEST_F(SceneLoaderTest, TemplatesNestAndKeepTheirOwnRelativeReferences) {
  Write("Templates/Squad.json", R"({"name": "Squad", "children": [
    {"template": "Runner", "name": "R1", "position": [1, 0, 0]},
    {"template": "Runner", "name": "R2", "position": [2, 0, 0]}]})");
  GameObject& squad = Object::Instantiate(*Resources::LoadTemplate("Squad"), {10, 0, 0}, Quaternion::identity());
  ASSERT_EQ(squad.transform().childCount(), 2);
  GameObject& r2 = squad.transform().GetChild(1)->gameObject();
  // A name given beside "template" replaces the template's own, which is Runner.
  EXPECT_EQ(r2.name(), "R2");
  // R2 is at x = 2 inside the squad, which stands at 10: 10 + 2 = 12 in the world.
  EXPECT_EQ(r2.transform().position(), Vector3(12, 0, 0));
  auto* mover = r2.GetComponent<Mover>();
  EXPECT_EQ(mover->partner.Get(), &r2.transform().Find("Body")->gameObject());
  EXPECT_EQ(mover->other.Get(), mover);

  Write("Templates/Bad.json", R"({"children": [{"template": "Runner", "colour": 1}]})");
  try {
    // Either of these two calls may throw the error. Its path counts from the root of the
    // template's file.
    Resources::LoadTemplate("Bad");
    Object::Instantiate(*Resources::LoadTemplate("Bad"), {}, Quaternion::identity());
    FAIL();
  } catch (const engine::LoadError& e) {
    EXPECT_EQ(e.jsonPath(), "$.children[0].colour");
  }
}

TEST_F(SceneLoaderTest, RegisteredMethodsAreCalledByName) {
  GameObject& go = scene().CreateGameObject("A");
  auto& mover = go.AddComponent<Mover>();
  mover.speed = 4;
  // The result is the number of methods called, so a name that nobody registered gives 0 and no
  // error.
  EXPECT_EQ(go.SendMessage("Reset"), 1);
  EXPECT_FLOAT_EQ(mover.speed, 0);
  EXPECT_EQ(go.SendMessage("Missing"), 0);
}

TEST_F(SceneLoaderTest, AMissingAssetReadsAsNullAndABadOneFails) {
  EXPECT_EQ(Resources::LoadAsset<Stats>("Settings/None"), nullptr);
  // The file exists but 1.5 does not fit an int, so this is an error and not a null.
  Write("Settings/Bad.json", R"({"hits": 1.5})");
  EXPECT_THROW(Resources::LoadAsset<Stats>("Settings/Bad"), engine::LoadError);
  // A path that leads out of the root counts as missing.
  EXPECT_EQ(Resources::LoadAsset<Stats>("../escape"), nullptr);
}

TEST(RandomTest, RangesAndSeeds) {
  Random::InitState(7);
  bool sawMin = false;
  for (int i = 0; i < 2000; ++i) {
    // The integer range leaves out its upper bound, so 0, 1 and 2 can come up. The float range
    // below may reach both ends.
    int v = Random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    sawMin |= v == 0;
    float f = Random::Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_TRUE(sawMin);
  // An empty range returns its lower bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
  Random::InitState(99);
  float a = Random::value();
  Random::InitState(99);
  EXPECT_EQ(a, Random::value());
}

}  // namespace

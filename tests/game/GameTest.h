#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ball/Ball.h"
#include "game/ball/Goal.h"
#include "game/ball/GoalManager.h"
#include "game/flow/GameManager.h"
#include "game/setup/GameTypes.h"
#include "game/units/PlayerBehaviour.h"
#include "platform/json/Json.h"
#include "support/EngineTest.h"

// The game's scene, booted on a fresh data folder.
class GameTest : public testing_support::EngineTest {
 protected:
  void Boot(uint32_t seed = 1) {
    engine::Random::InitState(seed);
    engine->Boot(game::LoadGameScene);
    Step();
  }
  game::GameManager& root() { return *game::GameManager::Instance(); }
  engine::Button& ButtonAt(const std::string& path) {
    engine::GameObject* go = scene().Find(path);
    if (!go || !go->GetComponent<engine::Button>()) throw std::runtime_error("no button at " + path);
    return *go->GetComponent<engine::Button>();
  }
  // Steps until the running match ends; returns the frames it took, or -1.
  int PlayUntilResult(int maxFrames) {
    for (int frame = 0; frame < maxFrames; ++frame) {
      Step();
      if (!root().GameStarted) return frame + 1;
    }
    return -1;
  }

  // Quits (the store is flushed and closed) and launches again on the same data folder.
  void RestartApp(uint32_t seed = 1) {
    engine.reset();
    engine::PreferenceStore::Close();
    engine::PreferenceStore::Open(dataFolder.path());
    engine = std::make_unique<engine::Engine>();
    Boot(seed);
  }

  engine::GameObject& ObjectAt(const std::string& path) {
    engine::GameObject* go = scene().Find(path);
    if (!go) throw std::runtime_error("no object at " + path);
    return *go;
  }
  const std::string& TextAt(const std::string& path) { return ObjectAt(path).GetComponent<engine::Text>()->text(); }
  bool IsShown(const std::string& path) { return ObjectAt(path).activeInHierarchy(); }

  // The units below a parent ("Pitch/Players/Allies"), in scene order.
  std::vector<game::PlayerBehaviour*> UnitsBelow(const std::string& path) {
    std::vector<game::PlayerBehaviour*> units;
    std::function<void(engine::GameObject&)> visit = [&](engine::GameObject& go) {
      if (go.isDestroyPending()) return;
      if (auto* unit = go.GetComponent<game::PlayerBehaviour>()) units.push_back(unit);
      for (engine::Transform* child : go.transform().children()) visit(child->gameObject());
    };
    visit(ObjectAt(path));
    return units;
  }
  std::vector<game::PlayerBehaviour*> Allies() { return UnitsBelow("Pitch/Players/Allies"); }

  // A new unit from a unit template, placed below the allies or the enemies.
  game::PlayerBehaviour& AddUnit(const std::string& templateName, const engine::Vector3& position,
                                 const engine::Quaternion& rotation = engine::Quaternion::identity()) {
    bool ally = templateName.rfind("Ally", 0) == 0;
    engine::GameObject& parent = ObjectAt(ally ? "Pitch/Players/Allies" : "Pitch/Players/Enemies");
    engine::GameObject& go = engine::Object::Instantiate(*engine::Resources::LoadTemplate(templateName), position,
                                                         rotation, &parent.transform());
    return *go.GetComponent<game::PlayerBehaviour>();
  }
  // Removes the current opponent layout.
  void ClearEnemies() {
    for (engine::Transform* layout : ObjectAt("Pitch/Players/Enemies").transform().children()) {
      engine::Object::Destroy(layout->gameObject());
    }
    Step();
  }

  game::Ball& SceneBall() { return *ObjectAt("Pitch/Players/Ball").GetComponent<game::Ball>(); }
  // A copy of the scene's ball, after it in the ball list.
  game::Ball& AddBall(const engine::Vector3& position) {
    engine::GameObject& ball = SceneBall().gameObject();
    engine::GameObject& copy = engine::Object::Instantiate(ball, position, engine::Quaternion::identity(),
                                                           ball.transform().parent());
    return *copy.GetComponent<game::Ball>();
  }
  // The goal owned (defended) by `owner`.
  game::Goal& GoalOf(game::Team owner) { return *root().GoalManager()->GetGoal(owner); }
  // Puts the ball inside the net of the goal owned by `owner` and lets physics see it.
  void PutInGoal(game::Ball& ball, game::Team owner) {
    ball.transform().SetPosition(GoalOf(owner).transform().position());
    Step(3);
  }

  void ClickStart() { ButtonAt("UI/HomeScreen/StartButton").Click(); }

  // The stored "units" counts, read as the store holds them.
  engine::Vector3 StoredUnits() {
    platform::Json stored = platform::Json::parse(engine::PreferenceStore::GetString("units"));
    const platform::Json& v = stored.at("value");
    return {v.at("x").get<float>(), v.at("y").get<float>(), v.at("z").get<float>()};
  }
  static void StoreUnits(float normal, float heavy, float light) {
    platform::Json v = {{"x", normal}, {"y", heavy}, {"z", light}};
    engine::PreferenceStore::SetString("units", platform::Json{{"value", v}}.dump());
  }
};

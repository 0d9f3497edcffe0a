/*
 * Plays football matches without a window, with a chosen number of units on each side. The
 * constructor opens a throwaway preference folder, seeds the random generator, boots the engine
 * and swaps the scene's units; Start then clicks the start button, and PlayUntilGoal steps frames
 * while the match runs. The preference store, the generator and the game manager are reached
 * through static calls, so labs must be used one after another.
 */
#include "tools/matchlab/MatchLab.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "game/flow/GameManager.h"
#include "game/setup/GameTypes.h"

namespace {

std::filesystem::path MakeTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "football-lab-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary data folder");
  return pattern;
}

void Replace(engine::Scene& scene, const char* parentPath, const char* unit, int count, float side) {
  engine::GameObject* parent = scene.Find(parentPath);
  if (!parent) throw std::logic_error(std::string("no ") + parentPath + " in the scene");
  for (engine::Transform* child : parent->transform().children()) engine::Object::Destroy(child->gameObject());
  auto source = engine::Resources::LoadTemplate(unit);
  for (int i = 0; i < count; ++i) {
    // Rows of up to three, from the centre back toward the own goal, each
    // unit moved by up to 1.5 the way a player never drops two alike.
    int row = i / 3, column = i % 3, inRow = std::min(3, count - row * 3);
    // A row of three stands at -5, 0 and 5, a row of two at -5 and 5. A single unit takes 0, which
    // also avoids dividing by zero.
    float z = inRow == 1 ? 0.0f : -5.0f + 10.0f * static_cast<float>(column) / static_cast<float>(inRow - 1);
    // Braces evaluate the two random draws left to right, so their order is fixed for a given
    // seed.
    engine::Vector3 at{side * (4.0f + 4.0f * static_cast<float>(row)) + engine::Random::Range(-1.5f, 1.5f), 0,
                       z + engine::Random::Range(-1.5f, 1.5f)};
    engine::Object::Instantiate(*source, at, engine::Quaternion::Euler(0, side < 0 ? 90.0f : -90.0f, 0),
                                &parent->transform());
  }
}

}  // namespace

MatchLab::MatchLab(uint32_t seed, int allies, int enemies) : _dataFolder(MakeTempFolder()) {
  // Store and seed come before Boot, so what it loads or draws already depends on them.
  engine::PreferenceStore::Open(_dataFolder);
  engine::Random::InitState(seed);
  _engine = std::make_unique<engine::Engine>();
  _engine->Boot(game::LoadGameScene);
  _engine->Step(1.0f / 60.0f);  // first frames: home screen, the saved unit, the first formation
  Replace(_engine->scene(), "/Pitch/Players/Allies", "AllyNormal", allies, -1);
  Replace(_engine->scene(), "/Pitch/Players/Enemies", "EnemyNormal", enemies, 1);
  _engine->Step(1.0f / 60.0f);
}

MatchLab::~MatchLab() {
  // The engine goes before the store it may use, and the folder goes last.
  _engine.reset();
  engine::PreferenceStore::Close();
  std::error_code ignored;
  std::filesystem::remove_all(_dataFolder, ignored);
}

void MatchLab::Start() {
  engine::GameObject* go = _engine->scene().Find("/UI/HomeScreen/StartButton");
  engine::Button* start = go ? go->GetComponent<engine::Button>() : nullptr;
  if (!start) throw std::logic_error("no start button in the scene");
  start->Click();
}

bool MatchLab::running() const {
  game::GameManager* root = game::GameManager::Instance();
  return root && root->GameStarted;
}

// Gives 0 if no match is running at the call, so Start comes first, and -1 if one is still running
// at the limit.
float MatchLab::PlayUntilGoal(float maxSeconds) {
  float begin = engine::Time::time();
  engine::HeadlessRunner runner(*_engine);
  while (running()) {
    if (engine::Time::time() - begin >= maxSeconds) return -1;
    runner.Run(1);
  }
  return engine::Time::time() - begin;
}

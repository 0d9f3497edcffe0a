/*
 * Switches the tutorial slides so that at most one is active, and leaves them alone unless the
 * enemy spawner is in league 0.
 */
#include "game/ui/TutorialManager.h"

#include "engine/core/TypeRegistry.h"
#include "game/enemies/EnemySpawner.h"
#include "game/flow/GameManager.h"

namespace game {

void TutorialManager::ShowTutorialSlide(int num) {
  GameManager* root = GameManager::Instance();
  if (!root || !root->EnemySpawner() || root->EnemySpawner()->_currentLeague != 0) return;
  for (size_t i = 0; i < tutorialSlides.size(); ++i) {
    // num counts from 1: 3 activates the slide at index 2 and hides the others.
    if (tutorialSlides[i]) tutorialSlides[i]->SetActive(num != 0 && num == static_cast<int>(i) + 1);
  }
}

void TutorialManager::Register() {
  engine::TypeRegistry::Instance()
      .Register<TutorialManager, engine::Component>("Football.TutorialManager")
      .Field("tutorialSlides", &TutorialManager::tutorialSlides);
}

}  // namespace game

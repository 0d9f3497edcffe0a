#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// One slide per match of the first league; slide i belongs to match i + 1.
class TutorialManager : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> tutorialSlides;

  // 0 hides every slide. Outside the first league nothing changes.
  void ShowTutorialSlide(int num);
  static void Register();
};

}  // namespace game

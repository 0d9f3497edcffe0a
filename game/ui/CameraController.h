#pragma once

#include "engine/core/Component.h"

namespace game {

// On the camera: moves it back on narrow screens so the whole pitch shows.
class CameraController : public engine::Component {
 public:
  void OnStart() override;
  static void Register();
};

}  // namespace game

/*
 * Moves the main camera once at start by an offset chosen from the screen's aspect ratio, added to
 * the position set in the scene.
 */
#include "game/ui/CameraController.h"

#include "engine/core/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/TypeRegistry.h"
#include "sdk/console/TextForm.h"

namespace game {

void CameraController::OnStart() {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  float a = camera->aspect();
  engine::Debug::Log(sdk::ToText(a));
  engine::Transform& t = camera->transform();
  // Width over height: 1080 x 1920 gives 0.5625 and the smaller shift, 1080 x 2340 about 0.46 and
  // the larger.
  if (a > 0.5f && a < 0.6f) {
    t.SetLocalPosition(t.localPosition() + engine::Vector3{-2, 2, 0});
  } else if (a < 0.5f) {
    t.SetLocalPosition(t.localPosition() + engine::Vector3{-4, 4, 0});
  }
}

void CameraController::Register() {
  engine::TypeRegistry::Instance().Register<CameraController, engine::Component>("Football.CameraController");
}

}  // namespace game

// An animator controller file: parsed, then played on an animator with every
// parameter set, so clip lengths, exit times and events all run.
#include <cstdint>

#include "FuzzSetup.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/HeadlessRunner.h"
#include "platform/json/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  std::shared_ptr<const engine::AnimatorController> controller;
  try {
    controller = engine::AnimatorController::Parse(platform::ParseJson(fuzz::Text(data, size)), "fuzz.json");
  } catch (const platform::JsonParseError&) {
    return 0;
  } catch (const engine::LoadError&) {
    return 0;
  }
  engine::Engine engine;
  auto& animator = engine.scene().CreateGameObject("Animated").AddComponent<engine::Animator>();
  animator.SetController(controller);
  engine::HeadlessRunner runner(engine, 1.0f / 60);
  runner.Run(2);
  for (const auto& parameter : controller->parameters()) {
    if (parameter.type == engine::AnimatorController::ParameterType::Bool) {
      animator.SetBool(parameter.id, true);
    } else {
      animator.SetTrigger(parameter.id);
    }
  }
  runner.Run(30);
  return 0;
}

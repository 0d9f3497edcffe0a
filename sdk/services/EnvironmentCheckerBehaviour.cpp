/*
 * Describes the panel to the type registry by name and closes it in two steps, an animation
 * trigger and a delayed removal.
 */
#include "sdk/services/EnvironmentCheckerBehaviour.h"

#include "engine/anim/AnimTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace sdk {

void EnvironmentCheckerBehaviour::Register() {
  engine::RegisterAnimTypes();
  engine::TypeRegistry::Instance()
      .Register<EnvironmentCheckerBehaviour, engine::Component>("Sdk.Services.EnvironmentCheckerBehaviour")
      .Field("animator", &EnvironmentCheckerBehaviour::_animator)
      .Method("OnClose", &EnvironmentCheckerBehaviour::OnClose);
}

void EnvironmentCheckerBehaviour::OnClose() {
  if (_animator) _animator->SetTrigger("Close");
  // Started even without an animator, so the panel goes in either case.
  StartRoutine(RemoveAfterClosing());
}

engine::Routine EnvironmentCheckerBehaviour::RemoveAfterClosing() {
  co_await engine::WaitForSeconds{1.0f};
  engine::Object::Destroy(gameObject());
}

}  // namespace sdk

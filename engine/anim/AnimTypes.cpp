/*
 * Binds the controller path through its setter, so assigning it also loads the controller, while
 * speed maps straight to the field.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/Animator.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void RegisterAnimTypes() {
  TypeRegistry::Instance()
      .Register<Animator, Component>("Engine.Animator")
      .Property("controller", &Animator::controllerPath, &Animator::SetControllerPath)
      .Field("speed", &Animator::_speed);
}

}  // namespace engine

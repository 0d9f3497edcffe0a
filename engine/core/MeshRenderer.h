#pragma once

#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Material.h"

namespace engine {

// What an object looks like: a mesh by name (the built-in "Box", "Sphere",
// "Capsule", "Cylinder", "Plane", "Ring", or one the game registers with the
// renderer) in its transform, with a material (or just a colour). Data only:
// the windowed renderer draws it, and headless runs keep it for the game's
// show and hide.
class MeshRenderer : public Component {
 public:
  std::string mesh = "Box";
  std::shared_ptr<Material> material;
  Color color = Color::white();  // used when there is no material
  bool castShadows = true;

  Color EffectiveColor() const { return material ? material->color : color; }

  static void Register();
};

}  // namespace engine

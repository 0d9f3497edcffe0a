/*
 * Registers Material with the type registry as an Asset, tying each field name to the member that
 * holds it.
 */
#include "engine/core/Material.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

void Material::Register() {
  TypeRegistry::Instance()
      .Register<Material, Asset>("Engine.Material")
      .Field("color", &Material::color)
      .Field("texture", &Material::texture)
      .Field("mainTextureOffset", &Material::mainTextureOffset);
}

}  // namespace engine

/*
 * Describes the mesh component's loadable fields to the type registry, after registering the
 * material type that one of those fields points to.
 */
#include "engine/core/MeshRenderer.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

void MeshRenderer::Register() {
  Material::Register();
  TypeRegistry::Instance()
      .Register<MeshRenderer, Component>("Engine.MeshRenderer")
      .Field("mesh", &MeshRenderer::mesh)
      .Field("material", &MeshRenderer::material)
      .Field("color", &MeshRenderer::color)
      .Field("castShadows", &MeshRenderer::castShadows);
}

}  // namespace engine

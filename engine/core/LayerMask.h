#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The 32 layers and their names, a project setting read from
// "ProjectSettings/TagsAndLayers" ({"layers": {"Default": 0, "Grabbable": 8, ...}}).
// Layer 0 is "Default" when the setting names none.
struct LayerMask {
  uint32_t value = 0xFFFFFFFFu;

  static constexpr LayerMask Everything() { return {0xFFFFFFFFu}; }
  static constexpr LayerMask Nothing() { return {0u}; }
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }

  // The layer of a name, -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  // A mask of the named layers; unknown names add nothing.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);
  // Names a layer for this run (tests, tools).
  static void SetLayerName(int layer, std::string name);
};

}  // namespace engine

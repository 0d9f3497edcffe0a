/*
 * Keeps one process-wide table of 32 layer names, filled from the project settings on first use,
 * and translates between names, indices and bit masks.
 */
#include "engine/core/LayerMask.h"

#include <array>
#include <mutex>
#include <stdexcept>

#include "engine/core/Debug.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {

struct LayerNames {
  std::once_flag loaded;
  std::array<std::string, 32> names;
};

LayerNames& Names() {
  static LayerNames layers;
  // Errors are caught inside the callback so that call_once counts as finished; an escaping
  // exception would make the next call load again. Layer 0 is named beforehand, so it has a name
  // even without settings.
  std::call_once(layers.loaded, [] {
    layers.names[0] = "Default";
    try {
      auto settings = Resources::ReadJson("ProjectSettings/TagsAndLayers.json");
      if (!settings || !settings->contains("layers")) return;
      for (const auto& [name, index] : (*settings)["layers"].items()) {
        if (index.is_number_integer() && index.get<int>() >= 0 && index.get<int>() < 32) {
          layers.names[static_cast<size_t>(index.get<int>())] = name;
        }
      }
    } catch (const std::exception& e) {
      Debug::LogError(std::string("layer names not loaded: ") + e.what());
    }
  });
  return layers;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  const auto& names = Names().names;
  for (size_t i = 0; i < names.size(); ++i) {
    // Unnamed slots are skipped, so an empty name yields -1. If two layers share a name, the lower
    // index wins.
    if (!names[i].empty() && names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return {};
  return Names().names[static_cast<size_t>(layer)];
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  LayerMask mask{0};
  for (std::string_view name : names) {
    int layer = NameToLayer(name);
    // Layers 0 and 8 give 1 | 256 = 257. The unsigned 1u keeps the shift well defined for layer
    // 31.
    if (layer >= 0) mask.value |= 1u << layer;
  }
  return mask;
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= 32) throw std::out_of_range("layer " + std::to_string(layer) + " is not in 0..31");
  // Going through Names() loads the settings first, so they cannot overwrite this name later.
  Names().names[static_cast<size_t>(layer)] = std::move(name);
}

}  // namespace engine

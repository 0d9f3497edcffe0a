#pragma once

#include "engine/core/Object.h"

namespace engine {

// Base of settings assets: designer values kept in a JSON file under the
// resource folder and loaded with Resources::LoadAsset.
class Asset : public Object {};

}  // namespace engine

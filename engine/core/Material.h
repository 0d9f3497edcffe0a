#pragma once

#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

namespace engine {

// How a surface looks: a colour, an optional texture by name and the offset
// of that texture. A settings asset, shared by every renderer that names it,
// so changing it (the pitch's texture offset) changes all of them.
class Material : public Asset {
 public:
  Color color = Color::white();
  std::string texture;
  Vector2 mainTextureOffset;

  static void Register();
};

}  // namespace engine

#pragma once

#include "engine/console/ConsoleCommand.h"

namespace sdk {

// "Vantor/Inspect Game Object": opens the scene-object search view on the
// console and keeps the console open.
class VantorSearchObjectCommand : public engine::ConsoleCommand {
 public:
  void Execute() override;
  static void Register();
};

}  // namespace sdk

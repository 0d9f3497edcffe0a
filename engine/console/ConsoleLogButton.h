#pragma once

#include "engine/core/Component.h"

namespace engine {

// The console's floating log button: it shows the count of warnings and
// errors since the console was last open, and opens the console. Drawn by the
// console while its object is active.
class ConsoleLogButton : public Component {
 public:
  static void Register();
};

}  // namespace engine

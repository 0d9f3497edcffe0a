/*
 * Enters the log button class in the type registry as a Component.
 */
#include "engine/console/ConsoleLogButton.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

void ConsoleLogButton::Register() { TypeRegistry::Instance().Register<ConsoleLogButton, Component>("Engine.ConsoleLogButton"); }

}  // namespace engine

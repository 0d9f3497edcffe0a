#pragma once

namespace engine {

// Registers Animator with the type registry; safe to call more than once.
void RegisterAnimTypes();

}  // namespace engine

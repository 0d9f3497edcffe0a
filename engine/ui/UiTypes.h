#pragma once

namespace engine {

// Registers the screen UI components (ScreenRect, Button, Text, Image) with
// the type registry; safe to call more than once.
void RegisterUiTypes();

}  // namespace engine

/*
 * Binds names to the components' private fields through member pointers, so the registry can reach
 * them without public setters.
 */
#include "engine/ui/UiTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenRect.h"
#include "engine/ui/Text.h"

namespace engine {

void RegisterUiTypes() {
  TypeRegistry& registry = TypeRegistry::Instance();
  // The strings are independent of the C++ names: renaming a member leaves them valid, while
  // editing a string changes the name the registry knows.
  registry.Register<ScreenRect, Component>("Engine.ScreenRect")
      .Field("min", &ScreenRect::_min)
      .Field("max", &ScreenRect::_max);
  registry.Register<Button, Component>("Engine.Button")
      .Field("interactable", &Button::_interactable)
      .Method("Click", &Button::Click);
  registry.Register<Text, Component>("Engine.Text")
      .Field("text", &Text::_text)
      .Field("color", &Text::_color)
      .Field("fontSize", &Text::_fontSize);
  registry.Register<Image, Component>("Engine.Image").Field("color", &Image::_color).Field("sprite", &Image::_sprite);
}

}  // namespace engine

#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

// A filled rectangle of one colour over its object's ScreenRect or, with a
// sprite (a picture the game registers with the screen UI's painter by this
// name), that picture tinted by the colour, as large as fits the rectangle
// and centred in it.
class Image : public Component {
 public:
  const Color& color() const { return _color; }
  void SetColor(const Color& color) { _color = color; }
  const std::string& sprite() const { return _sprite; }

 private:
  friend void RegisterUiTypes();

  Color _color = Color::white();
  std::string _sprite;
};

}  // namespace engine

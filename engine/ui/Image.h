#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

// A filled rectangle of one colour over its object's ScreenRect.
class Image : public Component {
 public:
  const Color& color() const { return _color; }
  void SetColor(const Color& color) { _color = color; }

 private:
  friend void RegisterUiTypes();

  Color _color = Color::white();
};

}  // namespace engine

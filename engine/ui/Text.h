#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

// A text label, drawn centred in its object's ScreenRect.
class Text : public Component {
 public:
  const std::string& text() const { return _text; }
  void SetText(std::string text) { _text = std::move(text); }
  const Color& color() const { return _color; }
  void SetColor(const Color& color) { _color = color; }
  // Letter height in screen pixels.
  float fontSize() const { return _fontSize; }

 private:
  friend void RegisterUiTypes();

  std::string _text;
  Color _color = Color::black();
  float _fontSize = 36.0f;
};

}  // namespace engine

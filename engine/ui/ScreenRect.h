#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

// Where a screen or widget lies on the screen. `min` and `max` are its
// lower-left and upper-right corners as fractions (0..1) of the nearest
// ancestor's ScreenRect, or of the whole screen when it has none; the default
// fills its parent. Buttons, texts and images occupy the ScreenRect of their
// object and are drawn in scene order, later ones on top.
class ScreenRect : public Component {
 public:
  const Vector2& min() const { return _min; }
  const Vector2& max() const { return _max; }
  void Set(const Vector2& min, const Vector2& max);

  // In fractions of the screen.
  Rect normalizedRect() const;
  // In screen pixels, origin bottom-left.
  Rect pixelRect() const;

 private:
  friend void RegisterUiTypes();

  Vector2 _min{0, 0};
  Vector2 _max{1, 1};
};

}  // namespace engine

/*
 * Resolves nested fractional rectangles by recursing up the ancestors, then scales the result to
 * pixels.
 */
#include "engine/ui/ScreenRect.h"

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"

namespace engine {

void ScreenRect::Set(const Vector2& min, const Vector2& max) {
  _min = min;
  _max = max;
}

Rect ScreenRect::normalizedRect() const {
  Rect parent{{0, 0}, {1, 1}};
  // The search starts at the parent, so this component cannot find itself and recurse forever.
  if (Transform* up = transform().parent()) {
    if (auto* rect = up->gameObject().GetComponentInParent<ScreenRect>()) parent = rect->normalizedRect();
  }
  // On one axis, 0.5..1 inside a parent at 0.2..0.6 gives 0.4..0.6.
  Vector2 size = parent.max - parent.min;
  return {{parent.min.x + _min.x * size.x, parent.min.y + _min.y * size.y},
          {parent.min.x + _max.x * size.x, parent.min.y + _max.y * size.y}};
}

Rect ScreenRect::pixelRect() const {
  Rect r = normalizedRect();
  auto w = static_cast<float>(Screen::width());
  auto h = static_cast<float>(Screen::height());
  return {{r.min.x * w, r.min.y * h}, {r.max.x * w, r.max.y * h}};
}

}  // namespace engine

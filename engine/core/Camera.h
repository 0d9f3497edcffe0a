#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ray.h"
#include "engine/core/Vector2.h"

namespace engine {

// A perspective camera looking along its object's forward axis (+z), +y up.
// Its aspect ratio follows the screen. The main camera is the first enabled
// camera, in scene order, on an active object tagged "MainCamera".
class Camera : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";
  static Camera* main();

  // Designer values: the vertical field of view in degrees and the clip
  // plane distances along the view axis.
  float fieldOfView() const { return _fieldOfView; }
  float nearClipPlane() const { return _nearClipPlane; }
  float farClipPlane() const { return _farClipPlane; }

  // Screen width / height.
  float aspect() const;

  // The ray from the near plane through a screen position (pixels, origin
  // bottom-left, see Screen).
  Ray ScreenPointToRay(const Vector2& screenPosition) const;

  // 4x4 matrices for the renderer, column-major (element [column * 4 + row]).
  // View space is right-handed and looks down -z; the projection maps the
  // view frustum to clip space with depth in [-1, 1].
  std::array<float, 16> viewMatrix() const;
  std::array<float, 16> projectionMatrix() const;

  // Registers the class with the type registry; safe to call more than once.
  static void Register();

 private:

  float _fieldOfView = 60.0f;
  float _nearClipPlane = 0.3f;
  float _farClipPlane = 1000.0f;
};

}  // namespace engine

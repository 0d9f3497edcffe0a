/*
 * Turns a camera's field of view, clip planes and transform into picking rays and renderer
 * matrices. The ray and the projection share the tangent of half the field of view and the
 * screen's aspect, so they must change together for picking to match the picture.
 */
#include "engine/core/Camera.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {
constexpr float kDegToRad = 0.017453292519943295f;
}  // namespace

// Gives null when no camera found has the tag, but throws through Engine::Current when no engine
// is running.
Camera* Camera::main() {
  for (Camera* camera : Engine::Current().scene().FindObjectsOfType<Camera>()) {
    if (camera->gameObject().CompareTag(kMainCameraTag)) return camera;
  }
  return nullptr;
}

float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

Ray Camera::ScreenPointToRay(const Vector2& screenPosition) const {
  float tanHalf = std::tan(_fieldOfView * kDegToRad * 0.5f);
  // Maps pixels to [-1, 1]: with a width of 1920, x = 1440 gives 2 * 0.75 - 1 = 0.5.
  float x = 2.0f * screenPosition.x / static_cast<float>(Screen::width()) - 1.0f;
  float y = 2.0f * screenPosition.y / static_cast<float>(Screen::height()) - 1.0f;
  Vector3 local(x * tanHalf * aspect(), y * tanHalf, 1.0f);  // on the plane one unit ahead
  Quaternion rotation = transform().rotation();
  // The local z is 1, so scaling by the near distance puts the origin on the near plane.
  return Ray(transform().position() + rotation * (local * _nearClipPlane), rotation * local);
}

std::array<float, 16> Camera::viewMatrix() const {
  Quaternion rotation = transform().rotation();
  Vector3 right = rotation * Vector3::right();
  Vector3 up = rotation * Vector3::up();
  Vector3 back = -(rotation * Vector3::forward());  // the camera looks down -z in view space
  Vector3 eye = transform().position();
  // Each row of four is one column. The axes are laid out transposed, which inverts the rotation,
  // and the dot products move the eye to the origin.
  return {right.x, up.x, back.x, 0,
          right.y, up.y, back.y, 0,
          right.z, up.z, back.z, 0,
          -Vector3::Dot(right, eye), -Vector3::Dot(up, eye), -Vector3::Dot(back, eye), 1};
}

std::array<float, 16> Camera::projectionMatrix() const {
  float f = 1.0f / std::tan(_fieldOfView * kDegToRad * 0.5f);
  float n = _nearClipPlane;
  float r = _farClipPlane;
  // With n = 1 and r = 3 the depth terms are -2 and -3. A point at z = -1 gets (2 - 3) / 1 = -1,
  // and one at z = -3 gets (6 - 3) / 3 = 1.
  return {f / aspect(), 0, 0, 0,
          0, f, 0, 0,
          0, 0, (r + n) / (n - r), -1,
          0, 0, 2 * r * n / (n - r), 0};
}

void Camera::Register() {
  TypeRegistry::Instance()
      .Register<Camera, Component>("Engine.Camera")
      .Field("fieldOfView", &Camera::_fieldOfView)
      .Field("nearClipPlane", &Camera::_nearClipPlane)
      .Field("farClipPlane", &Camera::_farClipPlane);
}

}  // namespace engine

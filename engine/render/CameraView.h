#pragma once

#include "engine/core/Vector3.h"
#include "engine/render/Matrix4.h"

namespace engine {

// Where the renderer looks from. A stand-in until the Camera component gives
// the view and projection matrices: the renderer only ever reads those two.
struct CameraView {
  Vector3 position{0, 10, -10};
  Vector3 target{0, 0, 0};
  float verticalFovDegrees = 50;
  float aspect = 9.0f / 16.0f;  // width / height, set from the window each frame
  float nearPlane = 0.3f;
  float farPlane = 200;

  Matrix4 ViewMatrix() const { return Matrix4::LookAt(position, target); }
  Matrix4 ProjectionMatrix() const { return Matrix4::Perspective(verticalFovDegrees, aspect, nearPlane, farPlane); }
};

}  // namespace engine

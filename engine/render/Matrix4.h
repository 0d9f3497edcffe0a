#pragma once

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

// A 4x4 matrix stored column-major (m[column * 4 + row]), as OpenGL reads it.
struct Matrix4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4 Identity() { return {}; }
  static Matrix4 FromArray(const float* columnMajor);
  // Translation × rotation × scale.
  static Matrix4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
  // The world is left-handed (x right, y up, z forward); the view flips z so
  // that OpenGL's right-handed clip space sees what lies ahead.
  static Matrix4 LookAt(const Vector3& eye, const Vector3& target, const Vector3& up = Vector3::up());
  static Matrix4 Perspective(float verticalFovDegrees, float aspect, float nearPlane, float farPlane);

  Matrix4 operator*(const Matrix4& o) const;
  // The inverse transpose of the upper 3x3 (up to a positive factor), which
  // carries normals under any scale; the rest is the identity's.
  Matrix4 NormalMatrix() const;
  Vector3 MultiplyPoint(const Vector3& p) const;  // with the perspective divide
  float& at(int row, int column) { return m[column * 4 + row]; }
  float at(int row, int column) const { return m[column * 4 + row]; }
};

}  // namespace engine

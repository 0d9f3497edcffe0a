/*
 * Builds model, view and projection matrices and applies them to points and normals. Points are
 * column vectors, so in a product the right-hand matrix acts first: projection * view * model
 * takes a model point to clip space. TRS, LookAt, Perspective and NormalMatrix start from the
 * identity a default Matrix4 holds and write only the entries they need.
 */
#include "engine/render/Matrix4.h"

#include <cmath>
#include <numbers>

namespace engine {

Matrix4 Matrix4::FromArray(const float* columnMajor) {
  Matrix4 r;
  for (int i = 0; i < 16; ++i) r.m[i] = columnMajor[i];
  return r;
}

// Each of the first three columns is a scaled axis after rotation, so a point is scaled first,
// then rotated, then moved.
Matrix4 Matrix4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
  const Vector3 axes[3] = {rotation * Vector3(scale.x, 0, 0), rotation * Vector3(0, scale.y, 0),
                           rotation * Vector3(0, 0, scale.z)};
  Matrix4 r;
  for (int c = 0; c < 3; ++c) {
    r.at(0, c) = axes[c].x;
    r.at(1, c) = axes[c].y;
    r.at(2, c) = axes[c].z;
  }
  r.at(0, 3) = position.x;
  r.at(1, 3) = position.y;
  r.at(2, 3) = position.z;
  return r;
}

Matrix4 Matrix4::LookAt(const Vector3& eye, const Vector3& target, const Vector3& up) {
  Vector3 forward = (target - eye).normalized();
  Vector3 right = Vector3::Cross(up, forward).normalized();
  if (right.sqrMagnitude() < 1e-12f) right = Vector3::right();  // looking straight along `up`
  Vector3 trueUp = Vector3::Cross(forward, right);
  // Forward is negated, so a point 5 units ahead of the eye gets view z = -5.
  const Vector3 rows[3] = {right, trueUp, -forward};
  Matrix4 r;
  for (int row = 0; row < 3; ++row) {
    r.at(row, 0) = rows[row].x;
    r.at(row, 1) = rows[row].y;
    r.at(row, 2) = rows[row].z;
    // The eye's own coordinate along each row is subtracted, which puts the eye at the view's
    // origin.
    r.at(row, 3) = -Vector3::Dot(rows[row], eye);
  }
  return r;
}

Matrix4 Matrix4::Perspective(float verticalFovDegrees, float aspect, float nearPlane, float farPlane) {
  // Dividing by 360 gives half the angle in radians; a 90 degree view has f = 1.
  float f = 1.0f / std::tan(verticalFovDegrees * std::numbers::pi_v<float> / 360.0f);
  Matrix4 r;
  r.m[0] = f / aspect;
  r.m[5] = f;
  r.m[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
  // Makes w the distance ahead (-z), so the divide shrinks far things and maps the near plane to
  // depth -1 and the far plane to +1. The identity's 1 in m[15] must be cleared for this.
  r.m[11] = -1;
  r.m[14] = 2 * farPlane * nearPlane / (nearPlane - farPlane);
  r.m[15] = 0;
  return r;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
  Matrix4 r;
  for (int row = 0; row < 4; ++row) {
    for (int c = 0; c < 4; ++c) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += at(row, k) * o.at(k, c);
      r.at(row, c) = sum;
    }
  }
  return r;
}

Matrix4 Matrix4::NormalMatrix() const {
  auto column = [this](int c) { return Vector3(at(0, c), at(1, c), at(2, c)); };
  // Cross products avoid dividing by the determinant, so a scale of zero on one axis yields no
  // infinities. A mirroring scale makes the determinant negative, and the sign turns the normals
  // back outward.
  const Vector3 a = column(0), b = column(1), c = column(2);
  // Columns b x c, c x a, a x b are the inverse transpose times the
  // determinant; only its sign matters, the shader normalises.
  const float sign = Vector3::Dot(a, Vector3::Cross(b, c)) < 0 ? -1.0f : 1.0f;
  Matrix4 r;
  const Vector3 columns[3] = {Vector3::Cross(b, c) * sign, Vector3::Cross(c, a) * sign, Vector3::Cross(a, b) * sign};
  for (int col = 0; col < 3; ++col) {
    r.at(0, col) = columns[col].x;
    r.at(1, col) = columns[col].y;
    r.at(2, col) = columns[col].z;
  }
  return r;
}

Vector3 Matrix4::MultiplyPoint(const Vector3& p) const {
  float v[4];
  for (int row = 0; row < 4; ++row) v[row] = at(row, 0) * p.x + at(row, 1) * p.y + at(row, 2) * p.z + at(row, 3);
  // A w of nearly zero, as for a point level with the eye under a perspective matrix, is replaced
  // by 1 to avoid dividing by zero.
  float w = std::abs(v[3]) > 1e-12f ? v[3] : 1.0f;
  return {v[0] / w, v[1] / w, v[2] / w};
}

}  // namespace engine

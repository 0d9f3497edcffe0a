#pragma once

#include "engine/core/Vector3.h"

namespace engine {

// Unit quaternion. Euler angles are in degrees and applied z, then x, then y
// (roll, pitch, yaw), so a rotation about y alone turns the forward axis (+z)
// toward +x.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quaternion() = default;
  constexpr Quaternion(float px, float py, float pz, float pw) : x(px), y(py), z(pz), w(pw) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
  static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  static Quaternion AngleAxis(float degrees, const Vector3& axis);
  // Rotation whose forward axis points along `forward`, keeping `up` as close to up as possible.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
  // Angle in degrees between two rotations.
  static float Angle(const Quaternion& a, const Quaternion& b);
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);

  Vector3 eulerAngles() const;
  Quaternion inverse() const { return {-x, -y, -z, w}; }
  Quaternion normalized() const;

  Quaternion operator*(const Quaternion& o) const;
  Vector3 operator*(const Vector3& v) const;
  bool operator==(const Quaternion& o) const = default;
};

}  // namespace engine

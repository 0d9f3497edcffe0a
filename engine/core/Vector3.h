/*
 * Small float vector used for positions, directions and velocities, kept header-only and mostly
 * constexpr. The binary operators return new values, while the compound ones change the left
 * operand in place. Lengths and angles are derived from Dot-style sums, and the two operations
 * that divide by a length, normalized() and Angle(), answer zero for near-zero input instead of
 * dividing.
 */
#pragma once

#include <cmath>

namespace engine {

struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float px, float py, float pz) : x(px), y(py), z(pz) {}

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }

  constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  // Exact comparison of the three components, with no tolerance: results that differ by rounding
  // are unequal, and a NaN component makes a vector unequal even to itself.
  constexpr bool operator==(const Vector3& o) const = default;

  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 normalized() const {
    float m = magnitude();
    // At a length of 1e-6 or less the result is the zero vector, so callers can't assume unit
    // length.
    return m > 1e-6f ? *this / m : zero();
  }

  static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters: Cross(right(), up()) is forward(), and swapping the arguments negates it.
  static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
  // t is not clamped: from 0 to 10, t = 1.5 gives 15.
  static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
  // Angle in degrees between two directions.
  static float Angle(const Vector3& a, const Vector3& b);
};

constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

inline float Vector3::Angle(const Vector3& a, const Vector3& b) {
  // One square root of the product replaces the two that separate magnitudes would need.
  float denominator = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
  if (denominator < 1e-15f) return 0.0f;
  float c = Dot(a, b) / denominator;
  // Rounding can push the cosine of parallel vectors slightly past 1, where acos would return NaN.
  c = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
  return std::acos(c) * 57.29577951308232f;
}

}  // namespace engine

/*
 * Writes engine math values as text for gtest, which finds PrintTo by argument-dependent lookup,
 * so these overloads must stay in the namespace of their types.
 */
#include "support/MathPrinters.h"

namespace engine {

void PrintTo(const Vector2& v, std::ostream* out) { *out << "(" << v.x << ", " << v.y << ")"; }

void PrintTo(const Vector3& v, std::ostream* out) { *out << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }

void PrintTo(const Quaternion& q, std::ostream* out) {
  *out << "(x " << q.x << ", y " << q.y << ", z " << q.z << ", w " << q.w << ")";
}

void PrintTo(const Color& c, std::ostream* out) {
  *out << "(r " << c.r << ", g " << c.g << ", b " << c.b << ", a " << c.a << ")";
}

}  // namespace engine

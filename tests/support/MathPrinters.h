#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

// Failures show math values as numbers, not as the bytes gtest prints for an
// unknown type.
namespace engine {

void PrintTo(const Vector2& v, std::ostream* out);
void PrintTo(const Vector3& v, std::ostream* out);
void PrintTo(const Quaternion& q, std::ostream* out);
void PrintTo(const Color& c, std::ostream* out);

}  // namespace engine

namespace testing_support {

// Each axis within `tolerance` of `expected`.
MATCHER_P2(Vector3Near, expected, tolerance,
           std::string(negation ? "is not" : "is") + " within " + ::testing::PrintToString(tolerance) + " of " +
               ::testing::PrintToString(engine::Vector3(expected))) {
  const engine::Vector3 e(expected);
  return std::abs(arg.x - e.x) <= tolerance && std::abs(arg.y - e.y) <= tolerance &&
         std::abs(arg.z - e.z) <= tolerance;
}

// Names the cases of a suite seeded by its parameter "Seed1", "Seed2", ...
struct SeedName {
  std::string operator()(const ::testing::TestParamInfo<uint32_t>& info) const {
    return "Seed" + std::to_string(info.param);
  }
};

}  // namespace testing_support

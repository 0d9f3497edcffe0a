/*
 * Turns an animation state's progress into one matrix for the whole body, so a unit moves as a
 * single shape with no separate limbs. Each pose only chooses a lift, a lean and a stretch, and
 * Body combines them. The poses keep no state: equal input gives an equal matrix.
 */
#include "app/football/look/UnitPose.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/Renderer.h"

namespace {

using engine::Matrix4;
using engine::PoseInput;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2 * kPi;
constexpr float kLyingPitch = -82;  // degrees: on its back

float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Lifted, leaning (pitch forward, roll sideways, degrees) and stretched along
// its height; the width follows so that the volume stays.
Matrix4 Body(float lift, float pitch, float roll, float stretch) {
  // Two widths times the height stay 1, so stretch must be above zero.
  float widen = 1 / std::sqrt(stretch);
  return Matrix4::TRS({0, lift, 0}, engine::Quaternion::Euler(pitch, 0, roll), {widen, stretch, widen});
}

Matrix4 Run(const PoseInput& in) {
  // One sine gives two hops per cycle but a single sway to each side.
  float stride = std::sin(kTwoPi * in.phase);
  return Body(std::abs(stride) * 0.07f * in.height, 12, 6 * stride, 1);
}

Matrix4 Kick(const PoseInput& in) {
  // Wind up leaning back, swing through leaning forward, settle.
  float p = in.phase;
  // The pieces meet at -15 degrees (p = 0.3) and 25 degrees (p = 0.5), so the body never jumps.
  float pitch = p < 0.3f   ? -15 * Smooth(p / 0.3f)
                : p < 0.5f ? -15 + 40 * Smooth((p - 0.3f) / 0.2f)
                           : 25 * (1 - Smooth((p - 0.5f) / 0.5f));
  return Body(0, pitch, 0, 1 + 0.06f * std::sin(kPi * std::clamp(p, 0.0f, 1.0f)));
}

Matrix4 GetHit(const PoseInput& in) {
  // Flat on its back by phase 0.625, then stays there, which is where GetUp starts.
  return Body(0, kLyingPitch * Smooth(in.phase * 1.6f), 0, 1 - 0.12f * std::sin(kPi * std::clamp(in.phase, 0.0f, 1.0f)));
}

Matrix4 GetUp(const PoseInput& in) {
  // The sine is negative in the first half and cut to zero, so the hop comes late, highest at
  // phase 0.75.
  float lift = 0.12f * in.height * std::max(0.0f, std::sin(kPi * (in.phase - 0.5f) * 2));
  return Body(lift, kLyingPitch * (1 - Smooth(in.phase * 1.25f)), 0, 1);
}

Matrix4 Grabbed(const PoseInput& in) {
  return Body(0.2f * in.height, 8, 10 * std::sin(kTwoPi * in.stateTime * 1.5f), 1);
}

Matrix4 Breathe(const PoseInput& in) { return Body(0, 0, 0, 1 + 0.02f * std::sin(kTwoPi * in.phase)); }

}  // namespace

void UnitPose::Register(engine::Renderer& renderer) {
  renderer.RegisterPose("Run", Run);
  renderer.RegisterPose("Kick", Kick);
  renderer.RegisterPose("GetHit", GetHit);
  renderer.RegisterPose("GetUp", GetUp);
  renderer.RegisterPose("Grabbed", Grabbed);
  renderer.SetDefaultPose(Breathe);
}

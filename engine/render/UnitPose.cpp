/*
 * Computes a body's transform from its animator's state name and state time, keeping nothing
 * between calls. The time becomes a phase of the clip, the state's branch turns it into lift, tilt
 * and stretch, and one matrix combines them. States without a branch of their own get the
 * breathing.
 */
#include "engine/render/UnitPose.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"

namespace engine {
namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kLyingPitch = -82;  // degrees: on its back

float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

}  // namespace

Matrix4 UnitPose::Of(const Animator& animator, float height) {
  const AnimatorController* controller = animator.controller();
  if (!controller) return Matrix4::Identity();
  std::string state = animator.currentStateName();
  int index = controller->FindState(state);
  // A state the controller does not list counts as length 1, so its phase equals its state time.
  float length = index >= 0 ? controller->states()[static_cast<size_t>(index)].length : 1;
  float phase = length > 0 ? animator.stateTime() / length : 0;  // 0..1 through the clip

  float lift = 0, pitch = 0, roll = 0, stretch = 1;
  if (state == "Run") {
    float stride = std::sin(kTwoPi * phase);
    lift = std::abs(stride) * 0.07f * height;
    pitch = 12;
    roll = 6 * stride;
  } else if (state == "Kick") {
    // Wind up leaning back, swing through leaning forward, settle.
    pitch = phase < 0.3f   ? -15 * Smooth(phase / 0.3f)
            : phase < 0.5f ? -15 + 40 * Smooth((phase - 0.3f) / 0.2f)
                           : 25 * (1 - Smooth((phase - 0.5f) / 0.5f));
    stretch = 1 + 0.06f * std::sin(std::numbers::pi_v<float> * std::clamp(phase, 0.0f, 1.0f));
  } else if (state == "GetHit") {
    // The fall is complete at phase 0.625 and Smooth's clamp holds it there; GetUp starts from the
    // same angle.
    pitch = kLyingPitch * Smooth(phase * 1.6f);
    stretch = 1 - 0.12f * std::sin(std::numbers::pi_v<float> * std::clamp(phase, 0.0f, 1.0f));
  } else if (state == "GetUp") {
    pitch = kLyingPitch * (1 - Smooth(phase * 1.25f));
    // The max cuts off the sine's negative half, so the hop begins at phase 0.5 and peaks at 0.75.
    lift = 0.12f * height * std::max(0.0f, std::sin(std::numbers::pi_v<float> * (phase - 0.5f) * 2));
  } else if (state == "Grabbed") {
    lift = 0.2f * height;
    pitch = 8;
    roll = 10 * std::sin(kTwoPi * animator.stateTime() * 1.5f);
  } else {
    stretch = 1 + 0.02f * std::sin(kTwoPi * phase);  // breathing
  }
  float widen = 1 / std::sqrt(stretch);  // keeps the volume when squashed or stretched
  return Matrix4::TRS({0, lift, 0}, Quaternion::Euler(pitch, 0, roll), {widen, stretch, widen});
}

}  // namespace engine

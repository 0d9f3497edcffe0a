#pragma once

#include <algorithm>
#include <map>

namespace sdk {

// Easing curves selected by type. Each curve maps t (0 at the start, 1 at
// the end) to the eased progress.
class Interpolation {
 public:
  enum class Type : int {
    Lin = 0, Sin = 1, Cos = 2, Exp = 3, Smooth = 4, Smoother = 5, Boing = 6, Circle = 7, Swing = 8, SwingIn = 9,
    SwingOut = 10, BounceOut = 11, CircleOut = 12, Exp10Out = 13, Swing4Out = 14, SinOut = 15, Swing8Out = 16,
    Swing6Out = 17,
  };

  class InterpolationParam {
   public:
    explicit InterpolationParam(float duration = 0.1f, Interpolation::Type type = Interpolation::Type::Exp)
        : Duration(duration), Type(type) {}
    const float Duration;
    const Interpolation::Type Type;
  };

  using Curve = float (*)(float);
  // One curve per type.
  static const std::map<Type, Curve>& Interpolations();
  static constexpr float BouncesWidths[] = {0.34f, 0.34f, 0.2f, 0.15f};
  static constexpr float BouncesHeights[] = {1.0f, 0.26f, 0.11f, 0.03f};

  // t itself for a type without a curve.
  static float Interpolate(Type type, float t);
  static float Interpolate(const InterpolationParam& param, float t) { return Interpolate(param.Type, t / param.Duration); }
  // Linear blend from `from` to `to` by the eased progress, clamped to [0, 1].
  template <class T>
  static T Lerp(float t, const T& from, const T& to, const InterpolationParam& param) {
    float k = std::clamp(Interpolate(param.Type, t / param.Duration), 0.0f, 1.0f);
    return from + (to - from) * k;
  }

  static float Lin(float t);
  static float Sin(float t);
  static float SinOut(float t);
  static float Cos(float t);
  static float Smooth(float t);
  static float Exp(float t);
  static float Smoother(float t);
  static float Boing(float t);
  static float Circle(float t);
  static float CircleOut(float t);  // the natural logarithm of t, as the curve has always been
  static float Swing(float t);
  static float SwingIn(float t);
  static float SwingOut(float t);
  static float Swing4Out(float t);
  static float Swing6Out(float t);
  static float Swing8Out(float t);
  static float BounceOut(float t);
  static float Exp10Out(float t);
};

}  // namespace sdk

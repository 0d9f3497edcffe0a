/*
 * Computes easing curves, formulas that turn a time fraction t into a progress value. Interpolate
 * finds the curve for a type in one constant table of function pointers and calls it. It passes t
 * on unclamped, so a caller that can leave 0 to 1 must limit t or the result itself, as Lerp does
 * with the result.
 */
#include "sdk/services/Interpolation.h"

#include <cmath>

namespace sdk {
namespace {

constexpr float kPi = 3.1415927f;

// Cubic that overshoots 1 and settles back; a larger r overshoots further. With r = 2, t = 0 gives
// u = -1 and 0, t = 0.5 gives 0.25 * 0.5 + 1 = 1.125, and t = 1 gives 1.
float SwingOutBy(float t, float r) {
  float u = t - 1;
  return u * u * ((r + 1) * u + r) + 1;
}

}  // namespace

const std::map<Interpolation::Type, Interpolation::Curve>& Interpolation::Interpolations() {
  static const std::map<Type, Curve> curves = {
      {Type::Lin, Lin},           {Type::Sin, Sin},           {Type::Cos, Cos},
      {Type::Exp, Exp},           {Type::Smooth, Smooth},     {Type::Smoother, Smoother},
      {Type::Boing, Boing},       {Type::Circle, Circle},     {Type::Swing, Swing},
      {Type::SwingIn, SwingIn},   {Type::SwingOut, SwingOut}, {Type::BounceOut, BounceOut},
      {Type::CircleOut, CircleOut}, {Type::Exp10Out, Exp10Out}, {Type::Swing4Out, Swing4Out},
      {Type::SinOut, SinOut},     {Type::Swing8Out, Swing8Out}, {Type::Swing6Out, Swing6Out},
  };
  return curves;
}

float Interpolation::Interpolate(Type type, float t) {
  const auto& curves = Interpolations();
  auto it = curves.find(type);
  return it == curves.end() ? t : it->second(t);
}

float Interpolation::Lin(float t) { return t; }
float Interpolation::Sin(float t) { return std::sin(t * kPi * 0.5f); }
float Interpolation::SinOut(float t) { return Sin(t); }
float Interpolation::Cos(float t) { return 1 - std::cos(t * kPi * 0.5f); }
float Interpolation::Smooth(float t) { return Cos(t); }
float Interpolation::Exp(float t) { return t * t; }
float Interpolation::Smoother(float t) { return t * t * t * ((6 * t - 15) * t + 10); }

float Interpolation::Boing(float t) {
  // A t above 1 would make the base of the fractional power below negative, and std::pow then
  // returns NaN.
  t = std::clamp(t, 0.0f, 1.0f);
  double polynomial = 2.5 * t * t * t + 0.2;
  float b = std::sin(static_cast<float>(polynomial) * kPi * t);
  double value = ((1.0 - t) * 1.2 + 1.0) * (t + b * std::pow(1.0 - t, 2.2));
  return static_cast<float>(value);
}

float Interpolation::Circle(float t) {
  if (t <= 0.5f) return (1 - std::sqrt(1 - (2 * t) * (2 * t))) * 0.5f;
  float v = 2 * (t - 1);
  return (std::sqrt(1 - v * v) + 1) * 0.5f;
}

float Interpolation::CircleOut(float t) { return std::log(t); }

float Interpolation::Swing(float t) {
  if (t <= 0.5f) {
    float s = 2 * t;
    return s * s * (4 * s - 3) * 0.5f;
  }
  float v = 2 * (t - 1);
  return v * v * (4 * v + 3) * 0.5f + 1;
}

float Interpolation::SwingOut(float t) { return SwingOutBy(t, 2); }
float Interpolation::SwingIn(float t) { return 1 - SwingOut(t); }
float Interpolation::Swing4Out(float t) { return SwingOutBy(t, 4); }
float Interpolation::Swing6Out(float t) { return SwingOutBy(t, 6); }
float Interpolation::Swing8Out(float t) { return SwingOutBy(t, 8); }

float Interpolation::BounceOut(float t) {
  if (t == 1) return 1;
  // Starting half a width in puts t = 0 at the bottom of the first parabola: a = 0.17, x = 0.5,
  // result 0. At t = 0.34 the second one is at its middle, giving 1 - 0.26 = 0.74.
  float a = t + BouncesWidths[0] / 2;
  for (size_t i = 0; i < std::size(BouncesWidths); ++i) {
    float w = BouncesWidths[i];
    if (a <= w) {
      float x = a / w;
      return 1 - 4 * BouncesHeights[i] * x * (1 - x);
    }
    a -= w;
  }
  return 1;
}

float Interpolation::Exp10Out(float t) {
  // Subtracting p and dividing by 1 - p makes the curve end at 1; plain 1 - 2^(-10t) would stop
  // near 0.999.
  const float p = std::pow(2.0f, -10.0f);
  return 1 - (std::pow(2.0f, -10 * t) - p) / (1 - p);
}

}  // namespace sdk

/*
 * Computes how far an animation has come after t seconds, from closed formulas rather than step by
 * step, so frames may be skipped or uneven. spring() samples springValue() once to find the time
 * at which the motion settles, while timed() takes its duration for that. progress() asks done()
 * first and returns exactly 1 from then on, and before that evaluates the spring or the curve.
 */
#include "core/Animation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace DrovanelUI {

namespace {

constexpr double settleTolerance = 0.001;

// The y of a cubic Bézier from (0, 0) to (1, 1) at x.
double bezier(double x, double x1, double y1, double x2, double y2) {
  auto at = [](double t, double a, double b) {
    const double u = 1 - t;
    return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
  };
  double lo = 0, hi = 1, t = x;
  // Bisects for the curve parameter whose x matches, to within 2^-40. This needs x to rise with t,
  // which holds while x1 and x2 lie in 0 to 1.
  for (int i = 0; i < 40; ++i) {
    t = (lo + hi) / 2;
    if (at(t, x1, x2) < x) {
      lo = t;
    } else {
      hi = t;
    }
  }
  return at(t, y1, y2);
}

}  // namespace

Animation Animation::spring(double response, double dampingFraction) {
  Animation a;
  a.spring_ = true;
  a.omega_ = 2 * std::numbers::pi / std::max(response, 1e-3);
  a.zeta_ = std::max(dampingFraction, 1e-3);
  // Settled: the first frame time from which value and speed stay in bounds.
  const double step = 1.0 / 600;
  // Last is one step past the latest sample out of bounds. Speed is divided by ω to compare it
  // with the same tolerance as the value. The search ends at 60 s at the latest.
  double last = 0;
  for (double t = 0; t < 60; t += step) {
    double v = 0;
    const double x = a.springValue(t, &v);
    if (std::abs(1 - x) >= settleTolerance || std::abs(v) / a.omega_ >= settleTolerance) {
      last = t + step;
    } else if (t - last > 2 * std::numbers::pi / a.omega_) {
      break;  // a whole period in bounds
    }
  }
  a.settle_ = last;
  return a;
}

Animation Animation::timed(double duration, AnimationCurve curve) {
  Animation a;
  a.duration_ = std::max(0.0, duration);
  a.curve_ = curve;
  a.settle_ = a.duration_;
  return a;
}

double Animation::springValue(double t, double* velocity) const {
  // x'' + 2ζω x' + ω² x = ω², from x = 0 at rest.
  const double w = omega_, z = zeta_;
  double x, v;
  if (z < 1) {
    const double wd = w * std::sqrt(1 - z * z);
    const double e = std::exp(-z * w * t);
    const double c = std::cos(wd * t), s = std::sin(wd * t);
    x = 1 - e * (c + z * w / wd * s);
    v = e * (w * w / wd) * s;
  } else if (z == 1) {
    const double e = std::exp(-w * t);
    x = 1 - e * (1 + w * t);
    v = e * w * w * t;
  } else {
    const double r = w * std::sqrt(z * z - 1);
    const double r1 = -z * w + r, r2 = -z * w - r;
    const double c1 = r2 / (r1 - r2), c2 = -r1 / (r1 - r2);
    x = 1 + c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
    v = c1 * r1 * std::exp(r1 * t) + c2 * r2 * std::exp(r2 * t);
  }
  if (velocity) *velocity = v;
  return x;
}

double Animation::progress(double t) const {
  if (t <= 0) return 0;
  // Must precede the division below: timed(0) is done at once and never reaches t / duration_.
  if (done(t)) return 1;
  if (spring_) return springValue(t, nullptr);
  const double x = std::clamp(t / duration_, 0.0, 1.0);
  switch (curve_) {
    case AnimationCurve::linear: return x;
    case AnimationCurve::easeIn: return bezier(x, 0.42, 0, 1, 1);
    case AnimationCurve::easeOut: return bezier(x, 0, 0, 0.58, 1);
    case AnimationCurve::easeInOut: return bezier(x, 0.42, 0, 0.58, 1);
  }
  return x;
}

bool Animation::done(double t) const { return t >= settle_ - 1e-9; }

}  // namespace DrovanelUI

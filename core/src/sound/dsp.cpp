/*
 * Supplies the random numbers and the filters that sounds are built from, one sample per call.
 */
#include "sound/dsp.h"

#include <cmath>
#include <numbers>

namespace drovanel_core::sound {

double Random::next() {
  s_ = s_ * 6364136223846793005ULL + 1442695040888963407ULL;
  // The top 53 bits fit a double exactly, so the largest result is 1 - 2^-53 and never rounds up
  // to 1.
  return static_cast<double>(s_ >> 11) * 0x1p-53;
}

namespace {

struct Angle {
  double cos_w0;
  double alpha;
};

Angle angle(double freq, double q) {
  double w0 = 2 * std::numbers::pi * freq / kSampleRate;
  // alpha is positive, and the filters stable, while freq lies between 0 and half the sample rate
  // and q is above 0.
  return {std::cos(w0), std::sin(w0) / (2 * q)};
}

}  // namespace

Biquad::Biquad(double b0, double b1, double b2, double a0, double a1, double a2)
    : b0_(b0 / a0), b1_(b1 / a0), b2_(b2 / a0), a1_(a1 / a0), a2_(a2 / a0) {}

Biquad Biquad::low_pass(double freq, double q) {
  auto [c, alpha] = angle(freq, q);
  return Biquad((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::high_pass(double freq, double q) {
  auto [c, alpha] = angle(freq, q);
  return Biquad((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::band_pass(double freq, double q) {
  auto [c, alpha] = angle(freq, q);
  return Biquad(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

double Biquad::step(double x) {
  double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  // The older value moves first; the other order would lose it.
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

}  // namespace drovanel_core::sound

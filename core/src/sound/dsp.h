#pragma once
// The two tools every key-sound voice shares: the random generator and the
// biquad filter. Both are deterministic, so a seed always gives the same sound.
#include <cstdint>

namespace drovanel_core::sound {

inline constexpr double kSampleRate = 44100;
// Highest frequency a voice is given, a little below Nyquist.
inline constexpr double kMaxHz = 19845;

// A 64-bit linear congruential generator.
class Random {
 public:
  explicit Random(std::uint64_t state) : s_(state) {}

  // Uniform in [0, 1).
  double next();
  // Uniform in [-1, 1).
  double white() { return 2 * next() - 1; }

  std::uint64_t state() const { return s_; }

 private:
  std::uint64_t s_;
};

// A second-order filter in direct form I at 44100 Hz, after the audio-EQ
// cookbook.
class Biquad {
 public:
  static Biquad low_pass(double freq, double q);
  static Biquad high_pass(double freq, double q);
  // Peak gain 0 dB at the centre.
  static Biquad band_pass(double freq, double q);
  // Given coefficients, already divided by a0.
  static Biquad with(double b0, double b1, double b2, double a1, double a2) {
    return Biquad(b0, b1, b2, 1, a1, a2);
  }

  double step(double x);
  // Back to silence; the coefficients stay.
  void reset() { x1_ = x2_ = y1_ = y2_ = 0; }

 private:
  Biquad(double b0, double b1, double b2, double a0, double a1, double a2);

  double b0_, b1_, b2_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace drovanel_core::sound

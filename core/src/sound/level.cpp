/*
 * Measures how loud a sound is and scales it to the target of its mode. measure finds the loudest
 * window of the weighted signal, level_gain calls it repeatedly to settle on a gain, and level_to
 * applies that gain and the soft clip to each sample. metrics stands apart from that path and
 * works on the unweighted samples.
 */
#include "sound/level.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "sound/dsp.h"

namespace drovanel_core::sound {

namespace {

constexpr std::size_t kWindow = 4410;  // 100 ms

// The loudness of n samples, sample(i) giving each.
template <class Sample>
double measure(std::size_t n, Sample sample) {
  // K-weighting at 44100 Hz: a high shelf, then a high-pass.
  Biquad shelf = Biquad::with(1.5245497507424821, -2.5910067542593858, 1.126819073893832,
                              -1.6237063834520935, 0.6840684538290219);
  Biquad high = Biquad::with(0.9945921773542088, -1.9891843547084176, 0.9945921773542088,
                             -1.989169673629796, 0.9891990357870393);
  // The squares of the last window, as a ring.
  std::vector<double> squares(std::min(n, kWindow));
  double sum = 0;
  double loudest = 0;
  for (std::size_t i = 0; i < n; ++i) {
    double y = high.step(shelf.step(sample(i)));
    double sq = y * y;
    sum += sq;
    // This slot still holds the square from exactly kWindow samples ago, so it has to be
    // subtracted before the next line overwrites it.
    if (i >= kWindow) sum -= squares[i % kWindow];
    squares[i % kWindow] = sq;
    if (!std::isnan(sum)) loudest = std::max(loudest, sum);
  }
  // Divides by the full window even when the sound is shorter, so a short sound counts as if
  // padded with silence. The 1e-12 gives silence -120 - 0.691, which is kLoudnessFloor.
  return 10 * std::log10(std::max(loudest / static_cast<double>(kWindow), 1e-12)) - 0.691;
}

// fmax and fmin pass over a NaN, so a NaN gain becomes kMinGain.
double clamp_gain(double g) { return std::fmin(std::fmax(g, kMinGain), kMaxGain); }

}  // namespace

double soft_clip(double x) {
  double a = std::fabs(x);
  if (!(a > 0.75)) return x;
  // The slope is 1 at 0.75, so the curve joins the straight part without a kink. An input of 1
  // gives about 0.882.
  return std::copysign(0.75 + 0.14 * std::tanh((a - 0.75) / 0.14), x);
}

double target_lufs(Mode mode) {
  switch (mode) {
    case Mode::press: return -18;
    case Mode::wide: return -17;
    case Mode::release: return -33;
  }
  return -18;
}

double loudness_db(std::span<const float> samples) {
  return measure(samples.size(), [&](std::size_t i) { return static_cast<double>(samples[i]); });
}

double level_gain(std::span<const double> samples, double target) {
  double l0 = measure(samples.size(), [&](std::size_t i) { return samples[i]; });
  if (l0 < -70) return 1;
  // A first guess that ignores the clip: a sound at -38 with a target of -18 gets a gain of 10.
  double g = clamp_gain(std::pow(10.0, (target - l0) / 20));
  // Clipping takes away some loudness, so the clipped result is measured and the gain corrected,
  // twice.
  for (int pass = 0; pass < 2; ++pass) {
    double l = measure(samples.size(), [&](std::size_t i) { return soft_clip(samples[i] * g); });
    g = clamp_gain(g * std::pow(10.0, (target - l) / 20));
  }
  return g;
}

std::vector<float> level_to(std::span<const double> samples, Mode mode) {
  double g = level_gain(samples, target_lufs(mode));
  std::vector<float> out(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    out[i] = static_cast<float>(soft_clip(samples[i] * g));
  }
  return out;
}

Metrics metrics(std::span<const float> samples) {
  Metrics m;
  std::size_t n = samples.size();
  auto at = [&](std::size_t i) { return static_cast<double>(samples[i]); };
  m.duration_ms = static_cast<double>(n) / kSampleRate * 1000;
  double energy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    double a = std::fabs(at(i));
    if (a > m.peak) m.peak = a;
    energy += at(i) * at(i);
  }
  double mean = energy / static_cast<double>(std::max<std::size_t>(n, 1));
  m.rms_db = 20 * std::log10(std::max(std::sqrt(mean), 1e-9));
  for (std::size_t i = 0; i < n; ++i) {
    // In an all-zero sound the first sample already passes, so peak_ms is 0.
    if (std::fabs(at(i)) >= 0.999 * m.peak) {
      m.peak_ms = static_cast<double>(i) / kSampleRate * 1000;
      break;
    }
  }
  // The test comes before the decrement, so the unsigned index stops at 0 without wrapping.
  for (std::size_t i = n; i-- > 0;) {
    if (std::fabs(at(i)) > 0.01 * m.peak) {
      m.tail_ms = static_cast<double>(i) / kSampleRate * 1000;
      break;
    }
  }
  constexpr int kProbes = 72;
  double weighted = 0;
  double total = 0;
  for (int k = 0; k < kProbes; ++k) {
    // The probes rise by equal ratios from 60 Hz at k = 0 to 16000 Hz at k = 71.
    double f = 60 * std::pow(266.6666666666667, k / 71.0);
    double w = 2 * std::numbers::pi * f / kSampleRate;
    double re = 0;
    double im = 0;
    for (std::size_t j = 0; j < n; ++j) {
      re += at(j) * std::cos(static_cast<double>(j) * w);
      im += at(j) * std::sin(static_cast<double>(j) * w);
    }
    double p = re * re + im * im;
    // Averaging logarithms gives a geometric centre: equal power at 100 and 10000 Hz centres on
    // 1000 Hz.
    weighted += std::log(f) * p;
    total += p;
  }
  m.centroid_hz = total == 0 ? 0 : std::exp(weighted / total);
  m.last = n == 0 ? 0 : std::fabs(at(n - 1));
  return m;
}

}  // namespace drovanel_core::sound

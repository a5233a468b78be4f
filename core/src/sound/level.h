#pragma once
// Loudness of key sounds, the gain that sets it, the soft clip that keeps
// the result below full scale, and a few measures of a finished sound.
#include <span>
#include <vector>

#include "sound/recipe.h"

namespace drovanel_core::sound {

// What a measure gives for silence and for an empty sound.
inline constexpr double kLoudnessFloor = -120.691;
// Gains that level_gain never leaves.
inline constexpr double kMinGain = 0.001;
inline constexpr double kMaxGain = 30;

// Unchanged up to 0.75, then bent smoothly towards 0.89.
double soft_clip(double x);

// The target loudness of a mode, LUFS.
double target_lufs(Mode mode);

// The loudest 100 ms of K-weighted power, LUFS.
double loudness_db(std::span<const float> samples);

// The gain that brings the samples, soft-clipped, to the target loudness;
// 1 for sounds quieter than -70 LUFS.
double level_gain(std::span<const double> samples, double target);

// The samples at the mode's target loudness, soft-clipped.
std::vector<float> level_to(std::span<const double> samples, Mode mode);

struct Metrics {
  double duration_ms = 0;
  double peak = 0;
  double rms_db = 0;
  double peak_ms = 0;      // first sample near the peak
  double tail_ms = 0;      // last sample above 1 % of the peak
  double centroid_hz = 0;  // log-frequency centre of the spectrum
  double last = 0;         // magnitude of the final sample

  bool operator==(const Metrics&) const = default;
};

Metrics metrics(std::span<const float> samples);

}  // namespace drovanel_core::sound

/*
 * Checks the path from a raw sound to its final level: measure the loudest 100 ms, derive a
 * limited gain for the mode's target, apply it and soft-clip the peaks. Test sounds are
 * synthesised sines, seeded noise and decaying clicks, so the runs are repeatable. Loudness is
 * compared with libebur128 and the reported metrics with SoX, while edge cases such as silence,
 * empty input and NaN have fixed answers.
 */
#include "sound/level.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "drovanel/testing/temp_dir.h"
#include "sound/dsp.h"
#include "sound/wav.h"
#include "sox.h"

namespace sound = drovanel_core::sound;
using sound::Mode;

namespace {

constexpr double kPi = std::numbers::pi;

std::vector<double> sine(double freq, double amp, double seconds) {
  std::vector<double> x(static_cast<std::size_t>(seconds * sound::kSampleRate));
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = amp * std::sin(2 * kPi * freq * i / 44100.0);
  return x;
}

// The same seed gives the same samples, so the tolerances below are met or missed in the same way
// on every run.
std::vector<double> noise(double amp, double seconds, std::uint64_t seed) {
  sound::Random rng(seed);
  std::vector<double> x(static_cast<std::size_t>(seconds * sound::kSampleRate));
  for (auto& v : x) v = amp * rng.white();
  return x;
}

// Key-like clicks: decaying sines, one every 30 ms.
std::vector<double> clicks(double freq, double amp, double tau, double seconds) {
  std::vector<double> x(static_cast<std::size_t>(seconds * sound::kSampleRate));
  for (std::size_t i = 0; i < x.size(); ++i) {
    // Time restarts every 0.03 * 44100 = 1323 samples, and with it both the sine's phase and the
    // decay.
    double t = std::fmod(i / 44100.0, 0.03);
    x[i] = amp * std::sin(2 * kPi * freq * t) * std::exp(-t / tau);
  }
  return x;
}

std::vector<float> to_float(const std::vector<double>& x) { return {x.begin(), x.end()}; }

double peak(const std::vector<float>& x) {
  double p = 0;
  for (float v : x) p = std::max(p, static_cast<double>(std::fabs(v)));
  return p;
}

TEST(SoundLevel, SoftClip) {
  EXPECT_EQ(sound::soft_clip(0), 0);
  EXPECT_EQ(sound::soft_clip(0.75), 0.75);
  EXPECT_EQ(sound::soft_clip(-0.75), -0.75);
  EXPECT_EQ(sound::soft_clip(0.3), 0.3);
  // Up to 0.75 the value passes unchanged; above that only the excess, here 0.05, goes through
  // tanh. The result approaches 0.75 + 0.14 = 0.89.
  EXPECT_DOUBLE_EQ(sound::soft_clip(0.8), 0.75 + 0.14 * std::tanh(0.05 / 0.14));
  EXPECT_DOUBLE_EQ(sound::soft_clip(-2), -(0.75 + 0.14 * std::tanh(1.25 / 0.14)));
  // At 3 the tanh is still about 2e-14 short of 1, enough for a strict comparison in double. A
  // much larger input would round it to 1.
  EXPECT_LT(sound::soft_clip(3), 0.89);
  EXPECT_TRUE(std::isnan(sound::soft_clip(std::numeric_limits<double>::quiet_NaN())));
}

TEST(SoundLevel, LoudnessOfASineAndOfNothing) {
  // BS.1770 gives -3.01 for such a sine; the rest is the difference in filter coefficients
  // described above AgreesWithLibebur128.
  EXPECT_NEAR(sound::loudness_db(to_float(sine(1000, 1, 1))), -3.26, 0.01);
  // Silence and empty input give a finite floor, -0.691 + 10 * log10(1e-12), instead of minus
  // infinity.
  EXPECT_NEAR(sound::loudness_db({}), -120.691, 1e-9);
  EXPECT_NEAR(sound::loudness_db(std::vector<float>(5000)), -120.691, 1e-9);
  // 6 dB less level is 6 dB less loudness.
  EXPECT_NEAR(sound::loudness_db(to_float(sine(1000, 0.5, 1))), -3.26 - 6.02, 0.01);
}

// A window is 4410 samples. A shorter sound is averaged over the whole window, as if silence
// followed it, so a brief click does not count as loud as a sustained sound of the same level.
TEST(SoundLevel, ShortSoundsCountAWholeWindow) {
  auto x = to_float(clicks(2000, 0.5, 0.003, 0.05));  // 2205 samples
  auto padded = x;
  padded.resize(9000);
  // Only the filters' faint tail adds to the padded sound.
  EXPECT_NEAR(sound::loudness_db(x), sound::loudness_db(padded), 0.05);
  // Half a window of a steady sine is 3 dB below the whole window.
  EXPECT_NEAR(sound::loudness_db(to_float(sine(1000, 1, 0.05))), -3.26 - 3.01, 0.05);
}

TEST(SoundLevel, SumsThatAreNotNumbersArePassedOver) {
  auto x = to_float(clicks(2000, 0.5, 0.003, 0.2));
  auto spoiled = x;
  // The NaN stays in the memory of the recursive filters, so windows that reach it or come later
  // have no usable sum. The second copy of x adds nothing, and the result must equal that of the
  // first copy exactly.
  spoiled.push_back(std::numeric_limits<float>::quiet_NaN());
  spoiled.insert(spoiled.end(), x.begin(), x.end());
  EXPECT_EQ(sound::loudness_db(spoiled), sound::loudness_db(x));
}

// The loudest 100 ms window that libebur128 measures, at every position.
double ebur128_loudest(const std::vector<float>& x) {
  // Momentary mode keeps enough history for windows of up to 400 ms, which covers the 100 ms asked
  // for below.
  ebur128_state* st = ebur128_init(1, 44100, EBUR128_MODE_M);
  double loudest = -HUGE_VAL;
  for (float v : x) {
    // Frames go in one at a time so that a window is measured ending at each sample; larger blocks
    // could miss the loudest position.
    ebur128_add_frames_float(st, &v, 1);
    double l = -HUGE_VAL;
    if (ebur128_loudness_window(st, 100, &l) == EBUR128_SUCCESS) loudest = std::max(loudest, l);
  }
  ebur128_destroy(&st);
  return loudest;
}

// libebur128 derives its K-weighting from the analogue filters; ours has
// fixed coefficients. The two differ by up to 0.49 dB near 1.5 kHz (0.26 dB at
// 1 kHz, under 0.1 dB below 500 Hz and above 4 kHz).
TEST(SoundLevel, AgreesWithLibebur128) {
  std::map<std::string, std::vector<double>> sounds;
  for (double f : {100, 250, 500, 1000, 1500, 2000, 4000, 7000, 10000}) {
    sounds["sine " + std::to_string(static_cast<int>(f))] = sine(f, 0.5, 0.15);
  }
  sounds["noise"] = noise(0.3, 0.15, 7);
  sounds["quiet noise"] = noise(0.003, 0.15, 8);
  sounds["clicks 3k"] = clicks(3000, 0.8, 0.002, 0.15);
  sounds["clicks 400"] = clicks(400, 0.8, 0.01, 0.15);
  // 25 ms is shorter than the 30 ms between clicks, so there is just one, and the sound is shorter
  // than a window.
  sounds["one click"] = clicks(1500, 0.9, 0.004, 0.025);
  for (const auto& [name, x] : sounds) {
    auto f = to_float(x);
    EXPECT_NEAR(sound::loudness_db(f), ebur128_loudest(f), 0.5) << name;
  }
}

TEST(SoundLevel, GainStaysInItsRange) {
  EXPECT_EQ(sound::level_gain(std::vector<double>(3000), -18), 1);
  EXPECT_EQ(sound::level_gain({}, -18), 1);
  // Below -70 LUFS a sound is left alone; just above it the gain is capped.
  EXPECT_EQ(sound::level_gain(sine(1000, 3e-4, 0.2), -18), 1);
  // Amplitude 5e-4 is -66.0 dB and measures about -69.3 LUFS. Reaching -18 would take 51 dB, far
  // above the cap. The 3e-4 sine measures about -73.7, under the threshold.
  EXPECT_EQ(sound::level_gain(sine(1000, 5e-4, 0.2), -18), sound::kMaxGain);
  EXPECT_EQ(sound::level_gain(sine(1000, 1000, 0.2), -18), sound::kMinGain);
  const std::vector<double> xs[] = {sine(440, 0.01, 0.1), noise(1, 0.1, 3),
                                    clicks(3000, 4, 0.002, 0.1), sine(50, 1e-3, 0.3)};
  for (const auto& x : xs) {
    // The extreme targets ask for gains far outside the range on both sides, so the limits have to
    // hold whatever the sound.
    for (double target : {-300.0, -60.0, -33.0, -18.0, 0.0, 40.0, 300.0}) {
      double g = sound::level_gain(x, target);
      EXPECT_GE(g, sound::kMinGain) << target;
      EXPECT_LE(g, sound::kMaxGain) << target;
    }
  }
}

TEST(SoundLevel, LevelToLandsOnTheTarget) {
  // Quiet enough that neither the soft clip nor the gain limits engage.
  const std::vector<double> xs[] = {clicks(2500, 0.05, 0.004, 0.12), noise(0.02, 0.1, 11),
                                    sine(300, 0.02, 0.08)};
  for (const auto& x : xs) {
    for (Mode mode : {Mode::press, Mode::wide, Mode::release}) {
      double g = sound::level_gain(x, sound::target_lufs(mode));
      // These two checks and the peak check below prove the premise: with a limit or the clip at
      // work, the loudness would miss the target for a valid reason.
      ASSERT_GT(g, sound::kMinGain);
      ASSERT_LT(g, sound::kMaxGain);
      auto y = sound::level_to(x, mode);
      ASSERT_LT(peak(y), 0.75);
      EXPECT_NEAR(sound::loudness_db(y), sound::target_lufs(mode), 0.01);
    }
  }
  // Pins the targets themselves, since the loop above compares only against what target_lufs()
  // returns.
  EXPECT_EQ(sound::target_lufs(Mode::press), -18);
  EXPECT_EQ(sound::target_lufs(Mode::wide), -17);
  EXPECT_EQ(sound::target_lufs(Mode::release), -33);
}

TEST(SoundLevel, LevelToStaysBelowTheClip) {
  // Sparse spikes over faint noise need much gain; the soft clip takes the spikes.
  auto spiky = noise(0.001, 0.2, 5);
  // One full-scale sample every 1500, about 34 ms apart, so a window holds about three and the
  // loudness stays low while the peak is high.
  for (std::size_t i = 0; i < spiky.size(); i += 1500) spiky[i] = 1;
  const std::vector<double> xs[] = {spiky, clicks(4000, 0.05, 0.0003, 0.3)};
  for (const auto& x : xs) {
    // Release is left out: its target is 15 dB below that of press, so its gain would be that much
    // smaller and the spikes might not reach the clip.
    for (Mode mode : {Mode::press, Mode::wide}) {
      auto y = sound::level_to(x, mode);
      EXPECT_GT(peak(y), 0.75);
      EXPECT_LT(peak(y), 0.89);
    }
  }
}

TEST(SoundMetrics, HandMadeSamples) {
  const std::vector<float> x = {0, 0.5f, -1, 0.2f, 0.001f};
  sound::Metrics m = sound::metrics(x);
  // 44.1 samples make a millisecond, so times are sample counts or indexes divided by 44.1. The
  // peak of -1 at index 2 gives 2 / 44.1, and its size is reported without the sign.
  EXPECT_DOUBLE_EQ(m.duration_ms, 5 / 44.1);
  EXPECT_EQ(m.peak, 1);
  double sum = 0;
  for (float v : x) sum += double{v} * v;
  EXPECT_DOUBLE_EQ(m.rms_db, 20 * std::log10(std::sqrt(sum / 5)));
  EXPECT_DOUBLE_EQ(m.peak_ms, 2 / 44.1);
  EXPECT_DOUBLE_EQ(m.tail_ms, 3 / 44.1);
  EXPECT_FLOAT_EQ(m.last, 0.001f);
  EXPECT_GT(m.centroid_hz, 60);
  EXPECT_LT(m.centroid_hz, 16000);

  sound::Metrics empty = sound::metrics({});
  // The RMS level of silence is held at -180 dB, so the logarithm of zero does not show up as
  // minus infinity.
  EXPECT_EQ(empty, (sound::Metrics{0, 0, -180, 0, 0, 0, 0}));
  sound::Metrics zeros = sound::metrics(std::vector<float>(10));
  EXPECT_EQ(zeros.rms_db, -180);
  EXPECT_EQ(zeros.centroid_hz, 0);
  EXPECT_EQ(zeros.tail_ms, 0);
}

TEST(SoundMetrics, CentroidOfSines) {
  // Worked out apart from the library, in double precision.
  EXPECT_NEAR(sound::metrics(to_float(sine(5000, 0.5, 0.2))).centroid_hz, 4020.763, 0.5);
  double below = 0;
  // A sine does not read as its own frequency, as 5000 Hz giving 4020.763 shows. Beyond that one
  // value the test asks only that a higher sine has a higher centroid.
  for (double f : {200.0, 1000.0, 3000.0, 8000.0}) {
    double c = sound::metrics(to_float(sine(f, 0.5, 0.2))).centroid_hz;
    EXPECT_GT(c, below) << f;
    below = c;
  }
}

TEST(SoundMetrics, AgreeWithSox) {
  drovanel_testing::TempDir dir;
  auto key = clicks(3200, 0.7, 0.003, 0.09);
  auto hiss = noise(0.05, 0.09, 9);
  for (std::size_t i = 0; i < key.size(); ++i) {
    // Adds noise that fades with a time constant of 900 samples, about 20 ms. Both sounds last
    // 0.09 s, so hiss[i] stays in range.
    key[i] += hiss[i] * std::exp(-static_cast<double>(i) / 900);
  }
  const std::vector<float> sounds[] = {to_float(key), to_float(sine(700, 0.25, 0.3)),
                                       to_float(noise(0.9, 0.03, 4))};
  for (const auto& x : sounds) {
    std::string path = dir / "s.wav";
    auto bytes = sound::wav(x);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before SoX opens it. The next sound overwrites the same path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    auto stats = drovanel_test::sox_stats(DROVANEL_SOX, path);
    // Looked up first because operator[] would return 0 for a missing entry, and a failed SoX run
    // would then look like a wrong measurement.
    ASSERT_TRUE(stats.count("Length s") && stats.count("Max level") && stats.count("RMS lev dB"));
    sound::Metrics m = sound::metrics(x);
    EXPECT_NEAR(stats["Length s"] * 1000, m.duration_ms, 1);
    // SoX reports the signed extremes, so the peak is the larger of the maximum and the negated
    // minimum.
    EXPECT_NEAR(std::max(stats["Max level"], -stats["Min level"]), m.peak, 1e-4);
    EXPECT_NEAR(stats["RMS lev dB"], m.rms_db, 0.02);
  }
}

}  // namespace

/*
 * Pins the random generator to worked-out values and checks the biquad filters by their measured
 * gain. The gain tests run a sine through a filter and compare energy in and out once the start-up
 * transient has died away. The reset test compares a used filter with an untouched copy.
 */
#include "sound/dsp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace sound = drovanel_core::sound;

namespace {

TEST(SoundRandom, FirstDrawsFromStateOne) {
  // s1 = 1 * 6364136223846793005 + 1442695040888963407 = 7806831264735756412;
  // s1 >> 11 = 3811929328484256; / 2^53 = 0.42320917087271326. And so on.
  sound::Random r(1);
  // Exact comparison is sound here: dividing an integer below 2^53 by 2^53 loses nothing.
  EXPECT_EQ(r.next(), 3811929328484256.0 / 9007199254740992.0);
  EXPECT_EQ(r.state(), 7806831264735756412ULL);
  EXPECT_EQ(r.next(), 4588334339901763.0 / 9007199254740992.0);
  EXPECT_EQ(r.state(), 9396908728118811419ULL);
  // White noise takes one draw u from [0, 1) and maps it to 2u - 1, so it advances the state just
  // as next() does.
  EXPECT_EQ(r.white(), 2 * (5839902250111733.0 / 9007199254740992.0) - 1);
  EXPECT_EQ(r.state(), 11960119808228829710ULL);
}

// Gain in dB of a steady sine through the filter, over a whole number of
// periods after it has settled.
double gain_db(sound::Biquad f, double freq) {
  // One second at 44100 Hz. The filter comes in by value, so its memory starts as the caller left
  // it and the caller's own copy is not changed.
  constexpr int kSettle = 44100;
  constexpr int kSpan = 22050;  // freq / 2 periods for an even freq
  double in = 0, out = 0;
  for (int i = 0; i < kSettle + kSpan; ++i) {
    double x = std::sin(2 * std::numbers::pi * freq * i / sound::kSampleRate);
    double y = f.step(x);
    if (i >= kSettle) {
      in += x * x;
      out += y * y;
    }
  }
  // The sums are energies, hence 10 and not 20 in front of the logarithm.
  return 10 * std::log10(out / in);
}

TEST(SoundBiquad, GainAtCutoffAndCentre) {
  // With Q = 0.707 the low-pass and high-pass gain at the cutoff is Q itself, 20 * log10(0.707) =
  // -3.01 dB. The band-pass has unit gain at its centre.
  struct Case {
    const char* name;
    sound::Biquad (*make)(double, double);
    double want_db;
  };
  const Case cases[] = {
      {"low-pass", sound::Biquad::low_pass, -3.01},
      {"high-pass", sound::Biquad::high_pass, -3.01},
      {"band-pass", sound::Biquad::band_pass, 0.0},
  };
  for (const auto& c : cases) {
    for (double f : {100.0, 1000.0, 6000.0, 16000.0}) {
      EXPECT_NEAR(gain_db(c.make(f, 0.707), f), c.want_db, 0.01) << c.name << " at " << f;
    }
  }
}

TEST(SoundBiquad, PassAndStopBands) {
  // Two octaves away from 1 kHz each filter passes or stops clearly.
  EXPECT_NEAR(gain_db(sound::Biquad::low_pass(1000, 0.707), 250), 0, 0.05);
  EXPECT_LT(gain_db(sound::Biquad::low_pass(1000, 0.707), 4000), -20);
  EXPECT_NEAR(gain_db(sound::Biquad::high_pass(1000, 0.707), 4000), 0, 0.05);
  EXPECT_LT(gain_db(sound::Biquad::high_pass(1000, 0.707), 250), -20);
  // Q is 4 here because a band-pass of Q 0.707 would be only about 9 dB down two octaves away.
  EXPECT_LT(gain_db(sound::Biquad::band_pass(1000, 4), 4000), -20);
}

TEST(SoundBiquad, ResetForgetsThePast) {
  sound::Biquad f = sound::Biquad::band_pass(3000, 0.7);
  // Copied before any step, so it holds the same coefficients with no past input.
  sound::Biquad fresh = f;
  for (int i = 0; i < 50; ++i) f.step(i % 3 - 1.0);
  f.reset();
  for (double x : {1.0, -0.5, 0.25, 0.0}) EXPECT_EQ(f.step(x), fresh.step(x));
}

}  // namespace

// Key sounds: the audio callback's dv_mixer_render_interleaved of 256 frames
// at 48 kHz with 16 voices (goals: median under 25 us, 99th percentile under
// 50 us, 0.5 % and 1 % of the 5.3 ms block); render of a 0.2 s recipe with a
// classic voice and four layers (goal under 10 ms); bank_add_recipe of it,
// 19 variants (goal under 150 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "drovanel/dv.h"
#include "mixer/mixer.h"
#include "sample_text.h"
#include "sound/render.h"
#include "sound/wav.h"

namespace {

// BM_Render parses this text once before its loop, while BM_BankAddRecipe passes the raw text on
// every iteration, so the two benchmarks work on the same sound.
constexpr const char* kRecipe = R"({
  "classic": {"body": 190, "decay": 0.05, "noise": 0.5, "click": 0.2, "ring": 0.2},
  "layers": [
    {"type": "tone", "freq": 850, "decay": 0.03, "level": 0.3,
     "partials": [[2.3, 0.4], [3.1, 0.2]]},
    {"type": "noise", "filter": "band", "tone": 3500, "decay": 0.01, "part": "noise"},
    {"type": "click", "freq": 5200, "level": 0.2, "part": "click"},
    {"type": "burst", "tone": 2600, "count": 3, "level": 0.3, "part": "noise"}
  ],
  "release": 0.4, "length": 0.2,
  "post": {"highpass": 60, "lowpass": 14000, "case": {"freq": 500, "q": 3, "mix": 0.3},
           "drive": 0.2}
})";

constexpr std::uint32_t kRate = 48000;
constexpr std::uint32_t kBlock = 256;
constexpr int kVoices = 16;

// A 1.5 s clip, so that voices outlast many blocks.
std::vector<std::uint8_t> long_clip() {
  // 66150 samples last 1.5 s at 44.1 kHz, not at the mixer's kRate.
  std::vector<float> x(66150);
  for (std::size_t i = 0; i < x.size(); ++i) {
    // The envelope falls slowly: at the last sample it is exp(-66150 / 40000), about 0.19, so the
    // clip never fades to nothing.
    x[i] = static_cast<float>(0.3 * std::sin(0.07 * static_cast<double>(i)) *
                              std::exp(-static_cast<double>(i) / 40000));
  }
  return drovanel_core::sound::wav(x);
}

// Times each block with its own clock readings, because the framework reports a mean and the goals
// are a median and a 99th percentile.
void BM_MixerRenderInterleaved(benchmark::State& state) {
  DVMixer* m = dv_mixer_new(kRate);
  std::vector<std::uint8_t> wav = long_clip();
  for (int i = 0; i < 4; ++i) {
    dv_mixer_bank_add_wav(m, 0, wav.data(), static_cast<std::uint32_t>(wav.size()));
  }
  dv_mixer_bank_commit(m);
  // Interleaved stereo needs two floats per frame, 512 for a block of 256.
  std::vector<float> lr(2 * kBlock);
  std::vector<double> ns;
  for (auto _ : state) {
    // Once any voice has ended, 16 new plays are requested, not just the missing ones, so a timed
    // block does not run on a thinned-out mix.
    if (dv_mixer_voices(m) < kVoices) {
      state.PauseTiming();
      for (int i = 0; i < kVoices; ++i) dv_mixer_play(m, 0, 0, 0.1f * (i - 8), 0.5f);
      // A render of zero frames inside the pause, so that work done on new plays at the start of a
      // call stays out of the timed one.
      dv_mixer_render_interleaved(m, lr.data(), 0);
      state.ResumeTiming();
    }
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(dv_mixer_render_interleaved(m, lr.data(), kBlock));
    const auto t1 = std::chrono::steady_clock::now();
    // The push comes after t1, so a reallocation of the vector is not counted in a block's time.
    ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
  }
  dv_mixer_free(m);
  drovanel_bench::report_key_times(state, ns);
}
// The fixed count gives the 99th percentile a firm base: 200 of the 20000 samples lie above it.
BENCHMARK(BM_MixerRenderInterleaved)->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_Render(benchmark::State& state) {
  auto recipe = *drovanel_core::sound::Recipe::parse(kRecipe);
  std::uint64_t seed = 1;
  for (auto _ : state) {
    // A new seed per iteration keeps the result from resting on one random sequence.
    benchmark::DoNotOptimize(drovanel_core::sound::render(recipe, 0, seed++, {}, {}));
  }
}
BENCHMARK(BM_Render)->Unit(benchmark::kMillisecond);

void BM_BankAddRecipe(benchmark::State& state) {
  for (auto _ : state) {
    // A fresh mixer per iteration keeps recipes from piling up in one bank; its construction and
    // destruction are part of the measured time.
    drovanel_core::mixer::Mixer m(kRate);
    benchmark::DoNotOptimize(m.bank_add_recipe(kRecipe, std::nullopt, std::nullopt));
  }
}
BENCHMARK(BM_BankAddRecipe)->Unit(benchmark::kMillisecond);

}  // namespace

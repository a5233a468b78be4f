/*
 * Renders small JSON recipes and checks the samples that each layer type adds to the buffer.
 * Several tests rebuild the expected sound by hand from the same random stream, filter and
 * envelope, so they fix the order of the random draws as well as the formulas. Others render twice
 * with one factor changed and compare the results, often bit for bit. The last test covers the
 * time a layer needs, which is computed without rendering.
 */
#include "sound/layers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "sound/dsp.h"
#include "sound/recipe.h"

namespace sound = drovanel_core::sound;
using sound::Mode;
using sound::Recipe;
using sound::RenderContext;

namespace {

constexpr std::uint64_t kSeed = 0x5eed5eed12345678ULL;

// Wraps a comma-separated list of layer objects in a recipe. A parse error is reported with the
// list and gives an empty recipe, so the calling test goes on instead of reading a failed result.
Recipe layers(const std::string& list) {
  auto r = Recipe::parse(R"({"layers":[)" + list + "]}");
  EXPECT_TRUE(r.ok()) << list;
  return r.ok() ? *r : Recipe{};
}

// A context as a render would fill it for the recipe's mode, with every
// tuning and material factor 1.
RenderContext context(const Recipe& r, Mode mode, std::vector<double>& buf) {
  RenderContext ctx;
  // The context refers to the samples of buf and does not own them: render() returns buf after the
  // layers have written through the context. The vector must outlive the context and must not be
  // resized meanwhile.
  ctx.buffer = buf;
  ctx.seed = kSeed;
  ctx.mode = mode;
  ctx.shape = r.shape(mode);
  return ctx;
}

// The buffer starts as zeros and the layers add to it. The adjust hook runs after the context is
// filled, so it can override the recipe's Shape too. It is a plain function pointer, so a lambda
// passed here cannot capture.
std::vector<double> render(const Recipe& r, Mode mode, std::size_t n,
                           void (*adjust)(RenderContext&) = nullptr) {
  std::vector<double> buf(n);
  RenderContext ctx = context(r, mode, buf);
  if (adjust) adjust(ctx);
  sound::render_layers(ctx, r.layers);
  return buf;
}

// Sums over the half-open range [from, to), cut at the end of x, so an empty or outlying range
// gives 0.
double energy(const std::vector<double>& x, std::size_t from, std::size_t to) {
  double e = 0;
  for (std::size_t i = from; i < to && i < x.size(); ++i) e += x[i] * x[i];
  return e;
}

// n must not exceed x.size().
std::vector<double> head(const std::vector<double>& x, std::size_t n) {
  return {x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n)};
}

const std::string kMix = R"({"type":"noise","decay":0.01},{"type":"burst"},)"
                         R"({"type":"tone","freq":300,"partials":[[2.5]]},{"type":"click"})";

TEST(SoundLayers, ReleaseOnlyLayerLeavesOtherModesUnchanged) {
  Recipe plain = layers(kMix);
  // The release layer goes first on purpose: if it took a number in the other modes, the random
  // streams of all the layers behind it would shift.
  Recipe with_release = layers(R"({"type":"noise","level":2,"roles":["release"]},)" + kMix);
  for (Mode mode : {Mode::press, Mode::wide}) {
    auto a = render(plain, mode, 4000);
    EXPECT_EQ(a, render(with_release, mode, 4000)) << static_cast<int>(mode);
    EXPECT_GT(energy(a, 0, a.size()), 0);
  }
  EXPECT_NE(render(plain, Mode::release, 4000), render(with_release, Mode::release, 4000));
}

TEST(SoundLayers, LayersAreNumberedAmongSoundingOnes) {
  // A silent layer still takes its number, so the noise after it changes.
  const std::string noise = R"({"type":"noise","decay":0.01})";
  EXPECT_NE(render(layers(noise), Mode::press, 2000),
            render(layers(R"({"type":"noise","level":0},)" + noise), Mode::press, 2000));
  // One that does not sound in the mode does not.
  EXPECT_EQ(render(layers(noise), Mode::press, 2000),
            render(layers(R"({"type":"noise","roles":["wide"]},)" + noise), Mode::press, 2000));
}

TEST(SoundLayers, IdenticalNoiseLayersSoundDifferent) {
  const std::string noise = R"({"type":"noise","decay":0.01})";
  auto first = render(layers(noise), Mode::press, 2000);
  auto both = render(layers(noise + "," + noise), Mode::press, 2000);
  std::vector<double> second(both.size());
  // Layers add up in the buffer, so taking away the first layer's render leaves the second one, up
  // to rounding.
  for (std::size_t i = 0; i < both.size(); ++i) second[i] = both[i] - first[i];
  EXPECT_GT(energy(second, 0, second.size()), 0.1 * energy(first, 0, first.size()));
  EXPECT_NE(head(first, 100), head(second, 100));
}

// The noise of a layer as the layer's own stream and filter make it.
std::vector<double> filtered_noise(std::size_t k, sound::Biquad filter, std::size_t n) {
  // Each layer has its own stream, seeded from its number k, counted from 0, and the context's
  // seed. The final | 1 keeps the state odd and thus never zero at the start.
  sound::Random rng((((k + 1) * 11400714819323198485ULL) ^ kSeed) | 1);
  // The layer spends one draw on its start time before any noise, even when the start comes out as
  // 0. Without this the whole stream would be off by one.
  rng.next();  // the start
  std::vector<double> out(n);
  for (auto& y : out) y = filter.step(rng.white());
  return out;
}

TEST(SoundLayers, NoiseHoldAttackAndEnd) {
  // The hold and the decay follow the material x tuning decay D.
  const double d = 1.6;
  // Decay time 0.002 * 1.6 = 0.0032 s. The envelope drops below 0.0001 after 9.21 decay times, at
  // frame 1300 without a hold and 1874 with the longest one, so the cut lies inside the 2000
  // frames.
  const double tn = 0.002 * d;
  auto y = filtered_noise(0, sound::Biquad::low_pass(2000, 0.7), 2000);
  struct Case {
    double len;
    double attack;
  };
  const Case cases[] = {{0, 0}, {0.01, 0}, {0, 0.001}};
  for (const auto& c : cases) {
    std::string text = R"({"type":"noise","filter":"low","level":1,"decay":0.002,"len":)" +
                       std::to_string(c.len) + R"(,"attack":)" + std::to_string(c.attack) + "}";
    // The lambda cannot capture d, so the 1.6 is repeated and must be changed together with it.
    auto got = render(layers(text), Mode::press, 2000, [](RenderContext& ctx) { ctx.decay = 1.6; });
    // Only half of the hold scales with the decay: 0.01 * (0.5 + 0.5 * 1.6) = 0.013 s.
    const double hold = c.len * (0.5 + 0.5 * d);
    std::size_t last = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
      double t = i / sound::kSampleRate;
      double env = t < hold ? 1 : std::exp(-(t - hold) / tn);
      if (t > hold && env < 0.0001) {
        last = i;
        break;
      }
      double att = c.attack > 0 ? 1 - std::exp(-t / c.attack) : 1;
      ASSERT_NEAR(got[i], env * y[i] * att, 1e-12) << text << " frame " << i;
    }
    // Shows that the loop reached the cut; otherwise the check for silence after it would start at
    // frame 0.
    ASSERT_GT(last, 0u) << text;
    EXPECT_EQ(energy(got, last, got.size()), 0) << text;
    // With an attack the gain at t = 0 is 1 - exp(0) = 0, so the first frame is nonzero only
    // without one.
    if (c.attack == 0) {
      EXPECT_NE(got[0], 0) << text;
    }
  }
}

TEST(SoundLayers, NoiseToneFollowsTheShapeOnlyForNoiseParts) {
  // Doubles the Shape's noise tone, which must reach the parts "noise" and "rattle" but not
  // "body".
  auto brighter = [](RenderContext& c) { c.shape.noise_tone = 2; };
  Recipe body = layers(R"({"type":"noise","part":"body","decay":0.01})");
  EXPECT_EQ(render(body, Mode::press, 800), render(body, Mode::press, 800, brighter));
  for (const char* part : {"noise", "rattle"}) {
    Recipe r = layers(std::string(R"({"type":"noise","decay":0.01,"part":")") + part + "\"}");
    EXPECT_NE(render(r, Mode::press, 800), render(r, Mode::press, 800, brighter)) << part;
  }
}

TEST(SoundLayers, BurstsDrawOnsetThenNoise) {
  // Bursts far apart: each starts at its drawn onset with a fresh filter and
  // a gain falling by 1 / (count + 1) per burst.
  Recipe r = layers(R"({"type":"burst","level":1,"count":3,"spacing":0.04,"decay":0.001})");
  auto got = render(r, Mode::press, 17640, [](RenderContext& c) { c.decay = 1.5; });
  const double tb = 0.001 * 1.5;
  sound::Random rng(((1 * 11400714819323198485ULL) ^ kSeed) | 1);
  rng.next();  // the start
  std::vector<double> want(got.size());
  for (int b = 0; b < 3; ++b) {
    // The onset is drawn from the same stream as the noise, just before it. The spacing is 1764
    // frames and the draw adds up to 529, while a burst lasts about 610, so bursts do not overlap
    // and the last one ends well inside the buffer.
    auto onset = static_cast<std::size_t>(std::floor((b + 0.3 * rng.next()) * 0.04 * 44100));
    sound::Biquad f = sound::Biquad::band_pass(3000, 0.7);
    for (std::size_t j = 0;; ++j) {
      double env = std::exp(-(j / 44100.0) / tb);
      // The cut is tested before white() is called, so the frame that ends a burst uses up no
      // draw. Swapping the two would shift the onset of the next burst.
      if (env < 0.0001) break;
      want[onset + j] += env * f.step(rng.white()) * (1 - b / 4.0) * 2.5;
    }
  }
  for (std::size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], want[i], 1e-12) << i;
}

TEST(SoundLayers, ToneAdvancesItsPhaseBeforeEachSample) {
  Recipe r = layers(R"({"type":"tone","level":1,"freq":440,"attack":0,"decay":0.02})");
  auto got = render(r, Mode::press, 1000, [](RenderContext& c) { c.pitch_jitter = 1.25; });
  // The pitch jitter multiplies the frequency: 440 * 1.25 = 550 Hz.
  const double w = 2 * 3.141592653589793 * 440 * 1.25 / 44100;
  double phase = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    // The first sample is therefore sin(w), not 0. The start test below relies on this when it
    // expects a nonzero first frame.
    phase += w;
    ASSERT_NEAR(got[i], std::sin(phase) * std::exp(-(i / 44100.0) / 0.02), 1e-12) << i;
  }
}

TEST(SoundLayers, ClickDecayIgnoresTheDecayFactors) {
  Recipe r = layers(R"({"type":"click","jitter":0})");
  EXPECT_EQ(render(r, Mode::press, 400), render(r, Mode::press, 400, [](RenderContext& c) {
              c.decay = 1.7;
              c.shape.decay = 3;
            }));
}

TEST(SoundLayers, BurstOnsetsPastTheBufferAreDropped) {
  // Onsets near 0, 2205 and 4410 frames fall inside 5200 frames; the three
  // after them do not.
  Recipe r = layers(R"({"type":"burst","count":6,"spacing":0.05,"decay":0.002})");
  auto longer = render(r, Mode::press, 17640);
  auto cut = render(r, Mode::press, 5200);
  // Equal samples also show that the buffer length does not change the random draws.
  EXPECT_EQ(cut, head(longer, cut.size()));
  // A draw moves an onset by up to 0.3 * 2205 = 661 frames, so a window of 700 frames contains the
  // start of its burst.
  for (std::size_t from : {0, 2205, 4410}) EXPECT_GT(energy(cut, from, from + 700), 0) << from;
  EXPECT_GT(energy(longer, 6615, 17640), 0);
}

TEST(SoundLayers, ClickIsCutAtTheBufferEnd) {
  // Starts at frame 441 and lasts 2205 frames, up to 2646: beyond the short buffer of 600 but
  // inside the long one of 3000.
  Recipe r = layers(R"({"type":"click","len":0.05,"decay":0.05,"delay":0.01,"jitter":0})");
  auto longer = render(r, Mode::press, 3000);
  auto cut = render(r, Mode::press, 600);
  EXPECT_EQ(cut, head(longer, cut.size()));
  EXPECT_EQ(energy(cut, 0, 441), 0);  // the delay
  EXPECT_NE(cut[441], 0);
  EXPECT_NE(cut[599], 0);
  // The click ends after its length.
  EXPECT_NE(longer[441 + 2204], 0);
  EXPECT_EQ(energy(longer, 441 + 2205, longer.size()), 0);
}

TEST(SoundLayers, PartialsAreHeldAt19845Hz) {
  auto tone = [](const char* ratio) {
    return layers(std::string(R"({"type":"tone","freq":9000,"glide":0.5,"partials":[[)") + ratio +
                  ",1,1]]}");
  };
  // 9000 * 3 = 27000 Hz and 9000 * 24 = 216000 Hz both lie above the limit and become the same
  // tone. The ratio 2 gives 18000 Hz, which is below it.
  auto high = render(tone("3"), Mode::press, 2000);
  EXPECT_EQ(high, render(tone("24"), Mode::press, 2000));
  EXPECT_NE(high, render(tone("2"), Mode::press, 2000));
}

// The layer's level follows the Shape and context factors of its part.
TEST(SoundLayers, PartFactors) {
  struct Case {
    const char* part;
    void (*double_factor)(RenderContext&);
  };
  const Case cases[] = {
      {"body", [](RenderContext& c) { c.shape.body = 2; }},
      {"noise", [](RenderContext& c) { c.noise = 2; }},
      {"noise", [](RenderContext& c) { c.shape.noise = 2; }},
      {"click", [](RenderContext& c) { c.click = 2; }},
      {"click", [](RenderContext& c) { c.shape.click = 2; }},
      {"ring", [](RenderContext& c) { c.ring = 2; }},
      {"ring", [](RenderContext& c) { c.shape.ring = 2; }},
      {"bottom", [](RenderContext& c) { c.bottom = 2; }},
      {"bottom", [](RenderContext& c) { c.shape.bottom = 2; }},
      {"rattle", [](RenderContext& c) { c.noise = 2; }},
      {"rattle", [](RenderContext& c) { c.shape.noise = 2; }},
  };
  for (const auto& c : cases) {
    // The layer type stays "click" for all the parts, so it is the part that picks the factors.
    // "rattle" shares those of "noise".
    Recipe r = layers(std::string(R"({"type":"click","part":")") + c.part + "\"}");
    auto once = render(r, Mode::press, 500);
    auto twice = render(r, Mode::press, 500, c.double_factor);
    ASSERT_GT(energy(once, 0, once.size()), 0) << c.part;
    // Doubling is exact in binary floating point, so the samples can be compared without a
    // tolerance. A factor such as 3 could differ by rounding.
    for (std::size_t i = 0; i < once.size(); ++i) ASSERT_EQ(twice[i], 2 * once[i]) << c.part;
  }
}

TEST(SoundLayers, UnshapedLayersIgnoreTheShape) {
  Recipe shaped = layers(R"({"type":"tone"})");
  // Listing roles is what makes a layer unshaped, even where the list includes the mode being
  // rendered.
  Recipe unshaped = layers(R"({"type":"tone","roles":["press","wide"]})");
  auto wide = [](RenderContext& c) { c.shape = sound::Shape::wide_defaults(); };
  EXPECT_EQ(render(unshaped, Mode::press, 1000), render(unshaped, Mode::press, 1000, wide));
  EXPECT_NE(render(shaped, Mode::press, 1000), render(shaped, Mode::press, 1000, wide));
}

TEST(SoundLayers, StartDelayAndJitter) {
  Recipe r = layers(R"({"type":"tone","attack":0,"delay":0.01,"jitter":0.02})");
  // Variety 0 removes the random part of the start and leaves the delay, 0.01 * 44100 = 441
  // frames.
  auto no_variety = [](RenderContext& c) { c.variety = 0; };
  auto still = render(r, Mode::press, 2000, no_variety);
  EXPECT_EQ(energy(still, 0, 441), 0);
  EXPECT_NE(still[441], 0);
  // The random part of the start: 0.02 s times the first draw.
  sound::Random rng(((1 * 11400714819323198485ULL) ^ kSeed) | 1);
  // The start lies between frames 441 and 1323, so the tone begins inside the 2000 frames.
  auto st = static_cast<std::size_t>(std::floor((rng.next() * 0.02 + 0.01) * 44100));
  auto moved = render(r, Mode::press, 2000);
  EXPECT_EQ(energy(moved, 0, st), 0);
  EXPECT_NE(moved[st], 0);
  // A start at or past the end adds nothing.
  EXPECT_EQ(render(r, Mode::press, 441, no_variety), std::vector<double>(441));
}

TEST(SoundLayers, EndTimesAndNeeds) {
  struct Case {
    std::string layer;
    // Counted from the layer's own start, without delay and jitter, which need() adds. For a tone
    // the longest partial decides, but a partial shorter than the tone does not shorten it:
    // factors 0.5 and 3 give 3, while 0.5 alone gives 1.
    double end;
  };
  // Wide Shape (decay 1.35) and a material x tuning decay of 2, so F = 2.7;
  // the tuning's own decay is 1.8.
  const Case cases[] = {
      {R"({"type":"tone","attack":0.001,"decay":0.05})", 0.001 + 5 * 0.05 * 2.7},
      {R"({"type":"tone","attack":0,"decay":0.05,"partials":[[2,1,0.5],[3,1,3]]})",
       5 * 0.05 * 2.7 * 3},
      {R"({"type":"tone","attack":0,"decay":0.05,"partials":[[2,1,0.5]]})", 5 * 0.05 * 2.7},
      {R"({"type":"noise","attack":0.001,"len":0.01,"decay":0.004})",
       0.001 + 0.01 * (0.5 + 0.5 * 1.8) + 5 * 0.004 * 2.7},
      {R"({"type":"click","len":0.02})", 0.02},
      {R"({"type":"burst","count":4,"spacing":0.005,"decay":0.002})", 4 * 0.005 + 5 * 0.002 * 2.7},
      // Unshaped: F is the context's decay alone.
      {R"({"type":"burst","count":4,"spacing":0.005,"decay":0.002,"roles":["wide"]})",
       4 * 0.005 + 5 * 0.002 * 2},
  };
  for (const auto& c : cases) {
    Recipe r = layers(c.layer);
    std::vector<double> none;
    RenderContext ctx = context(r, Mode::wide, none);
    // The two decays differ so that a mix-up shows. For the noise layer the hold uses tune_decay,
    // 0.01 * 1.4 = 0.014 s, and the fall uses F, 5 * 0.004 * 2.7 = 0.054 s; with the attack that
    // makes 0.069 s.
    ctx.decay = 2;
    ctx.tune_decay = 1.8;
    const auto& layer = r.layers.at(0);
    EXPECT_NEAR(sound::end_time(layer, ctx), c.end, 1e-12) << c.layer;
    // The jitter counts in full, as the largest start a draw can give, and 6 ms are added at the
    // end.
    EXPECT_NEAR(sound::need(layer, ctx), layer.delay + layer.jitter + c.end + 0.006, 1e-12);
  }
  Recipe late = layers(R"({"type":"click","len":0.02,"delay":0.1,"jitter":0.01})");
  std::vector<double> none;
  // 0.1 + 0.01 + 0.02 + 0.006 = 0.136 s.
  EXPECT_NEAR(sound::need(late.layers[0], context(late, Mode::press, none)), 0.136, 1e-12);
}

}  // namespace

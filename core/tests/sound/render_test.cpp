/*
 * Renders recipes to samples and checks their length, repeatability, loudness and peak. raw()
 * gives the double samples of one mode through render_raw, while of_json() and reference() give
 * the floats after levelling. The seed steers the random draws, so tests that compare two renders
 * hold it fixed or change nothing else. Loudness is held tightly for the reference render, which
 * sets the gain, and loosely for the variants.
 */
#include "sound/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "sound/level.h"

namespace sound = drovanel_core::sound;
using sound::Mode;

namespace {

constexpr std::uint64_t kFnvBasis = 14695981039346656037ULL;
// The stride is odd, so multiplying by it modulo 2^64 never gives two variants the same value.
constexpr std::uint64_t kVariantStride = 11400714819323198485ULL;

// A classic voice with a tone layer and the four kinds of noise on top.
constexpr const char* kLayered = R"({
  "classic": {"body": 180, "decay": 0.04, "noise": 0.4, "click": 0.2},
  "layers": [
    {"type": "tone", "freq": 900, "decay": 0.02, "level": 0.3, "partials": [[2.1, 0.4]]},
    {"type": "noise", "filter": "band", "tone": 3000, "decay": 0.01, "part": "noise"},
    {"type": "click", "freq": 5000, "level": 0.2, "part": "click"},
    {"type": "burst", "tone": 2500, "count": 3, "level": 0.3, "part": "noise"}
  ],
  "release": 0.5,
  "post": {"highpass": 80, "lowpass": 12000, "case": {"freq": 600, "q": 2, "mix": 0.3}}
})";

// Deterministic: no random draw reaches its samples.
constexpr const char* kToneOnly =
    R"({"layers": [{"type": "tone", "freq": 440, "decay": 0.05, "level": 0.5}], "length": 0.3})";

// The text must be a recipe that parses, because the result is dereferenced without a check. The
// material is the neutral one.
std::vector<double> raw(const char* text, Mode mode, std::uint64_t seed,
                        const sound::Tune& tune = {}) {
  return sound::render_raw(*sound::Recipe::parse(text), mode, seed, tune, {}, false);
}

// value() throws if the text gives no recipe, so the cases that expect no result call render_json
// directly.
std::vector<float> of_json(const char* text, std::uint8_t kind, std::uint64_t variant,
                           std::optional<std::string_view> tune = std::nullopt,
                           std::optional<std::string_view> material = std::nullopt) {
  return sound::render_json(text, kind, variant, tune, material).value();
}

// The render at the reference seed without variety: the one whose loudness
// sets the gain.
std::vector<float> reference(const char* text, std::uint8_t kind) {
  sound::Tune still;
  still.variety = 0;
  return sound::render(*sound::Recipe::parse(text), kind, sound::kReferenceSeed, still, {});
}

double peak(std::span<const float> x) {
  double p = 0;
  for (float v : x) p = std::max(p, static_cast<double>(std::fabs(v)));
  return p;
}

TEST(SoundRender, SeedIsFnv1aOfRecipeAndMaterial) {
  // The standard FNV-1a 64-bit vectors: "" leaves the basis, "a" and "foobar".
  struct Case {
    const char* recipe;
    const char* material;
    std::uint64_t variant;
    std::uint8_t kind;
    std::uint64_t h1, h2;
  } cases[] = {
      {"", "", 0, 0, kFnvBasis, kFnvBasis},
      {"a", "", 0, 0, 0xaf63dc4c8601ec8cULL, kFnvBasis},
      {"foobar", "a", 4, 2, 0x85944171f73967e8ULL, 0xaf63dc4c8601ec8cULL},
      {"a", "foobar", 7, 255, 0xaf63dc4c8601ec8cULL, 0x85944171f73967e8ULL},
  };
  for (const Case& c : cases) {
    // The kind is raised by one in eight bits before it goes into the top byte, so kind 0 leaves a
    // mark there, while 255 wraps to 0 and leaves none.
    std::uint64_t kind = static_cast<std::uint8_t>(c.kind + 1);
    // The rotation sets the two hashes apart: with a plain xor, a recipe and a material of equal
    // text would cancel out. Adding 1 to the variant makes variant 0 contribute a stride too.
    std::uint64_t want =
        c.h1 ^ (kind << 56) ^ std::rotl(c.h2, 17) ^ ((c.variant + 1) * kVariantStride);
    EXPECT_EQ(sound::seed(c.recipe, c.material, c.variant, c.kind), want) << c.recipe;
  }
  // The hash covers the text and not its meaning, so a single space changes the seed.
  EXPECT_NE(sound::seed("{}", "abs", 0, 0), sound::seed("{ }", "abs", 0, 0));
}

// At 44100 frames a second, an empty recipe lasts 0.03 s, or 1323 frames. A given length wins over
// a longer decay: 0.1 s gives 4410 frames. Without one, the length follows the voices, and the
// layer's 2.5 s is cut to 0.4 s, or 17640 frames.
TEST(SoundRender, Lengths) {
  struct Case {
    const char* recipe;
    std::size_t frames;
  } cases[] = {
      {"{}", 1323},
      {R"({"length": 0.4})", 17640},
      {R"({"length": 0.1, "classic": {"decay": 0.5}})", 4410},
      // The layer asks for 5 x 0.5 s.
      {R"({"layers": [{"type": "tone", "decay": 0.5}]})", 17640},
      {R"({"classic": {"decay": 0.5}})", 11025},  // the classic estimate stops at 0.25 s
  };
  for (const Case& c : cases) {
    // Both paths must give the same count, so levelling may neither add nor drop frames.
    EXPECT_EQ(raw(c.recipe, Mode::press, 1).size(), c.frames) << c.recipe;
    EXPECT_EQ(of_json(c.recipe, 0, 0).size(), c.frames) << c.recipe;
  }
  // A recipe without voices gives full-length silence, not an empty result. Comparing with 0 would
  // also catch a NaN from scaling silence.
  std::vector<float> silent = of_json("{}", 0, 3);
  EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](float v) { return v == 0; }));
}

// The layered recipe contains noise, so equal samples also need equal seeds: a missing material
// has to enter the seed just as "abs" does.
TEST(SoundRender, DefaultMaterialAndTuning) {
  EXPECT_EQ(of_json(kLayered, 0, 2, std::nullopt, "abs"), of_json(kLayered, 0, 2));
  EXPECT_EQ(of_json(kLayered, 1, 2, "{}"), of_json(kLayered, 1, 2));
  EXPECT_NE(of_json(kLayered, 0, 2, std::nullopt, "metal"), of_json(kLayered, 0, 2));
}

// Without variety, the seed no longer moves pitch and level, so the plain tone is the same for
// seeds 11 and 12. Noise, clicks and bursts draw their samples from the seed and still differ.
TEST(SoundRender, VarietyZeroKeepsOnlyTheRandomVoicesApart) {
  sound::Tune still;
  still.variety = 0;
  EXPECT_EQ(raw(kToneOnly, Mode::press, 11, still), raw(kToneOnly, Mode::press, 12, still));
  EXPECT_NE(raw(kToneOnly, Mode::press, 11), raw(kToneOnly, Mode::press, 12));
  EXPECT_NE(raw(kLayered, Mode::press, 11, still), raw(kLayered, Mode::press, 12, still));
}

TEST(SoundRender, LastFramesFadeToOneIn176) {
  // The same voice as kToneOnly, cut at 0.1 s instead of 0.3 s. With equal seeds the two agree
  // until the shorter one starts to fade, so the longer one serves as the unfaded reference.
  const char* shorter =
      R"({"layers": [{"type": "tone", "freq": 440, "decay": 0.05, "level": 0.5}], "length": 0.1})";
  std::vector<double> a = raw(shorter, Mode::press, 5);
  std::vector<double> b = raw(kToneOnly, Mode::press, 5);
  std::size_t n = a.size();
  ASSERT_EQ(n, 4410u);
  // The NEAR checks would also pass if both renders were silent; this rules that out.
  EXPECT_NE(a[n - 1], 0);
  // The gain k frames from the end is k / 176: 1/176 on the last frame, 100/176 on the hundredth
  // from the end, and exactly 1 at 176, where the samples must be equal.
  EXPECT_NEAR(a[n - 1] * 176, b[n - 1], 1e-12);
  EXPECT_NEAR(a[n - 100] * 176 / 100, b[n - 100], 1e-12);
  EXPECT_EQ(a[n - 176], b[n - 176]);
}

// Kind 1 falls back to the press sound when the tuning turns wide off, and an unknown kind such as
// 7 is treated as 0. With release off, kind 2 gives an empty vector.
TEST(SoundRender, KindsChooseModeAndTarget) {
  auto r = *sound::Recipe::parse(kLayered);
  sound::Tune narrow;
  narrow.wide = false;
  EXPECT_EQ(sound::render(r, 1, 99, narrow, {}), sound::render(r, 0, 99, narrow, {}));
  EXPECT_NE(sound::render(r, 1, 99, {}, {}), sound::render(r, 0, 99, {}, {}));
  EXPECT_EQ(sound::render(r, 7, 99, {}, {}), sound::render(r, 0, 99, {}, {}));
  sound::Tune silent_release;
  silent_release.release = false;
  EXPECT_TRUE(sound::render(r, 2, 99, silent_release, {}).empty());
  EXPECT_FALSE(sound::render(r, 2, 99, {}, {}).empty());
  // With a classic section a recipe has no release sound unless it asks.
  EXPECT_TRUE(of_json(R"({"classic": {}})", 2, 0).empty());
  // No recipe at all gives nullopt, which callers can tell from the empty vector of a kind without
  // sound.
  EXPECT_EQ(sound::render_json("[1]", 0, 0, std::nullopt, std::nullopt), std::nullopt);
  EXPECT_EQ(sound::render_json("{", 0, 0, std::nullopt, std::nullopt), std::nullopt);
}

TEST(SoundRender, LevelledRendersMeetTheirTargets) {
  const char* recipes[] = {
      kLayered,
      R"({"classic": {}, "release": 0.3})",
      R"({"classic": {"body": 120, "ring": 0.3, "bottom": 8, "bottomLevel": 0.5}, "release": 0.4,
          "post": {"drive": 0.5}})",
      R"({"layers": [{"type": "noise", "filter": "high", "tone": 5000, "len": 0.01}]})",
      R"({"layers": [{"type": "tone", "freq": 300, "decay": 0.06, "glide": -0.3}], "gain": 1.5})",
  };
  struct Kind {
    std::uint8_t kind;
    double target;
  } kinds[] = {{0, -18}, {1, -17}, {2, -33}};
  // Each recipe has a release sound for kind 2: those with a classic section set release
  // themselves, the others get the default of 0.4.
  for (const char* recipe : recipes) {
    for (const Kind& k : kinds) {
      // The reference render itself, then variants with their random level
      // and pitch (a low body moves through the weighting's high-pass).
      std::vector<float> x = reference(recipe, k.kind);
      ASSERT_FALSE(x.empty()) << recipe;
      EXPECT_LT(peak(x), 0.89) << recipe;
      EXPECT_NEAR(sound::loudness_db(x), k.target, 0.3) << recipe << " kind " << int(k.kind);
      for (std::uint64_t variant : {0, 5}) {
        x = of_json(recipe, k.kind, variant);
        EXPECT_LT(peak(x), 0.89) << recipe;
        EXPECT_NEAR(sound::loudness_db(x), k.target, 3)
            << recipe << " kind " << int(k.kind) << " variant " << variant;
      }
    }
  }
}

TEST(SoundRender, HighNoiseTonesStayBounded) {
  // Noise tones above 14 kHz (a rattle above 8.8 kHz) used to diverge into
  // a full-scale blast.
  for (const char* recipe : {R"({"classic": {"noiseTone": 15000, "noise": 1}})",
                             R"({"classic": {"noiseTone": 19845, "noise": 1},
                                 "wide": {"noiseTone": 4}})",
                             R"({"classic": {"noiseTone": 9000}, "release": 0.5})"}) {
    // The raw samples are checked because the levelled ones stay below 0.89 and would hide a
    // runaway filter. The bound of 20 is loose on purpose: it only has to tell a loud sound from
    // one that keeps growing.
    for (Mode mode : {Mode::press, Mode::wide, Mode::release}) {
      std::vector<double> x = raw(recipe, mode, 3);
      double p = 0;
      for (double v : x) p = std::max(p, std::fabs(v));
      EXPECT_LT(p, 20) << recipe;
    }
    std::vector<float> y = reference(recipe, 0);
    EXPECT_NEAR(sound::loudness_db(y), -18, 0.3) << recipe;
  }
  // Below the cap nothing changes: a coefficient of 2 pi 12000 / 44100 = 1.71.
  const char* below = R"({"classic": {"noiseTone": 12000, "noise": 1}})";
  auto r = *sound::Recipe::parse(below);
  std::vector<double> x = sound::render_raw(r, Mode::press, 3, {}, {}, false);
  double p = 0;
  for (double v : x) p = std::max(p, std::fabs(v));
  // A floor, so that a silent result cannot pass as a bounded one.
  EXPECT_GT(p, 0.01);
}

TEST(SoundRender, LoudVariantsStayBelowFullScale) {
  // A loud noise puff drives the soft clip deep into its knee; as floats the
  // samples still stay below 0.89.
  const char* loud = R"({"classic": {"noise": 5.8, "noiseTone": 12000}})";
  const char* tune = R"({"pitch": 1.3, "decay": 0.7})";
  for (std::uint8_t kind : {0, 1}) {
    for (std::uint64_t variant = 0; variant < 6; ++variant) {
      std::vector<float> x = of_json(loud, kind, variant, tune, "wood");
      EXPECT_LT(peak(x), 0.89) << int(kind) << " " << variant;
      // The lower bound shows that the samples really reach the knee; without it, a quiet render
      // would pass the upper check and prove nothing.
      EXPECT_GT(peak(x), 0.85) << int(kind) << " " << variant;
    }
  }
}

}  // namespace

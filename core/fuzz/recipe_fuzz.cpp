// Reads arbitrary bytes as a key-sound recipe and a tuning (split at the
// first NUL byte). Every value read must lie in its range, the layer, partial
// and voice limits must hold, and every layer's end time must be finite; the
// layers then render briefly in every mode with finite samples.
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
#define FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
#endif

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>
#include <vector>

#include "sound/layers.h"
#include "sound/recipe.h"

namespace {

namespace sound = drovanel_core::sound;

// Both bounds are allowed. The negated test also aborts on NaN, which v < lo || v > hi would let
// through.
void in(double v, double lo, double hi) {
  if (!(v >= lo && v <= hi)) std::abort();
}

void hz(double v) { in(v, 20, 19845); }

// A cutoff is off (0) or a frequency.
void off_or_hz(double v) {
  // Anything between 0 and 20 aborts, as do negative values.
  if (v != 0) hz(v);
}

// Pitch, decay and the two tones must stay above zero, while the seven amounts below may be zero.
void check(const sound::Shape& s) {
  in(s.pitch, 0.25, 4);
  in(s.decay, 0.1, 4);
  in(s.noise_tone, 0.25, 4);
  in(s.click_tone, 0.25, 4);
  for (double f : {s.gain, s.body, s.noise, s.click, s.ring, s.bottom, s.rattle}) in(f, 0, 4);
}

void check(const sound::Classic& c) {
  hz(c.body);
  in(c.decay, 0, 0.3);
  in(c.noise_len, 0, 0.05);
  hz(c.noise_tone);
  hz(c.click_tone);
  in(c.ring_ratio, 0.1, 16);
  in(c.chirp, -0.95, 4);
  in(c.bottom, 0, 80);
  for (double f : {c.level, c.noise, c.click, c.ring, c.bottom_level}) in(f, 0, 4);
}

// The case filter's three values go together: with a frequency, q and mix must be in range;
// without one, both must be zero. A recipe that gives only q = 3 must therefore not leave that 3
// in the parsed value.
void check(const sound::Post& p) {
  off_or_hz(p.highpass);
  off_or_hz(p.lowpass);
  in(p.drive, 0, 1);
  bool on = p.case_freq != 0;
  if (on) {
    hz(p.case_freq);
    in(p.case_q, 0.5, 40);
    in(p.case_mix, 0, 2);
  } else if (p.case_q != 0 || p.case_mix != 0) {
    std::abort();
  }
}

// Visitor with one overload per layer type, so a new type in the variant does not compile until it
// has its checks here.
struct LayerCheck {
  void operator()(const sound::ToneLayer& t) const {
    hz(t.freq);
    // The number of partials is limited apart from the voice budget that the recipe check adds up.
    if (t.partials.size() > sound::kMaxPartials) std::abort();
    for (const auto& p : t.partials) {
      in(p.ratio, 0.05, 24);
      in(p.gain, 0, 4);
      in(p.decay, 0.05, 8);
    }
    in(t.attack, 0, 0.05);
    in(t.decay, 0.0005, 0.5);
    in(t.glide, -0.95, 4);
    in(t.glide_time, 0.001, 0.4);
  }
  void operator()(const sound::NoiseLayer& n) const {
    hz(n.tone);
    in(n.q, 0.1, 20);
    in(n.attack, 0, 0.05);
    in(n.len, 0, 0.3);
    in(n.decay, 0.0003, 0.5);
  }
  void operator()(const sound::ClickLayer& c) const {
    hz(c.freq);
    in(c.len, 0.0003, 0.05);
    in(c.decay, 0.0001, 0.05);
  }
  void operator()(const sound::BurstLayer& b) const {
    hz(b.tone);
    in(b.q, 0.1, 20);
    in(b.count, 1, 6);
    in(b.spacing, 0.0005, 0.05);
    in(b.decay, 0.0003, 0.1);
  }
};

// Checks each part with its own overload, then the limits that span the whole recipe.
void check(const sound::Recipe& r) {
  if (r.classic) check(*r.classic);
  check(r.post);
  in(r.release, 0, 2);
  check(r.wide);
  check(r.release_shape);
  in(r.gain, 0, 4);
  in(r.length, 0, 0.4);
  in(r.min_synth, 0, 1000000);
  if (r.layers.size() > sound::kMaxLayers) std::abort();
  // The budget covers the sum: the classic voice counts as kClassicVoices and each layer adds its
  // own voice_count(), so a recipe within kMaxLayers can still exceed it.
  int voices = r.classic ? sound::kClassicVoices : 0;
  for (const auto& l : r.layers) {
    std::visit(LayerCheck{}, l.voice);
    in(l.roles, 0, sound::kAllRoles);
    // A layer marked as shaped must keep all roles; a narrower set together with the mark is an
    // error.
    if (l.shaped && l.roles != sound::kAllRoles) std::abort();
    in(l.level, 0, 4);
    in(l.delay, 0, 0.2);
    in(l.jitter, 0, 0.02);
    voices += l.voice_count();
  }
  if (voices > sound::kVoiceBudget) std::abort();
}

// Parsing a tuning has no failure result, so any text, even an empty one, must give values in
// these ranges.
void check(const sound::Tune& t) {
  in(t.pitch, 0.75, 1.3);
  in(t.decay, 0.5, 1.8);
  in(t.ring, 0, 2.5);
  in(t.stereo, 0, 1.5);
  for (double f : {t.click, t.noise, t.bottom, t.variety}) in(f, 0, 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t nul = input.find('\0');
  // Without a NUL, find gives npos and the whole input is the recipe. Only the first NUL splits:
  // "a\0b\0c" gives the recipe "a" and the tuning "b\0c".
  std::string_view recipe_text = input.substr(0, nul);
  std::string_view tune_text = nul == std::string_view::npos ? "" : input.substr(nul + 1);

  sound::Tune tune = sound::Tune::parse(tune_text);
  // Comes before the recipe is parsed, so the tuning is checked even when the recipe is refused.
  check(tune);
  auto recipe = sound::Recipe::parse(recipe_text);
  if (!recipe) return 0;
  check(*recipe);

  // The material with the longest decays, so the end times are at their largest.
  sound::Material m = sound::Material::named("foam");
  std::vector<double> buf(256);
  for (sound::Mode mode : {sound::Mode::press, sound::Mode::wide, sound::Mode::release}) {
    sound::RenderContext ctx;
    ctx.buffer = buf;
    // Taking the seed from the input's size makes a failing input render the same way when it is
    // run again.
    ctx.seed = size;
    ctx.mode = mode;
    ctx.shape = recipe->shape(mode);
    // The factors must be in the context before end_time and need are asked, since both take it as
    // input.
    sound::set_factors(ctx, m, tune);
    for (const auto& l : recipe->layers) {
      if (!std::isfinite(sound::end_time(l, ctx)) || !std::isfinite(sound::need(l, ctx))) {
        std::abort();
      }
    }
    // One buffer serves all three modes, so it is cleared to keep one mode's samples out of the
    // next one's check.
    std::fill(buf.begin(), buf.end(), 0.0);
    sound::render_layers(ctx, recipe->layers);
    for (double v : buf) {
      if (!std::isfinite(v)) std::abort();
    }
  }
  return 0;
}

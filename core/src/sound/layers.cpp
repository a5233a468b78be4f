/*
 * Renders the layers of a recipe by adding their samples into one shared buffer, and works out how
 * many seconds each layer needs. render_layers picks the layers of the mode, render_layer gives
 * each its own random stream and start sample, and one of four voice functions does the adding.
 * The buffer is not cleared here, so its starting content is the caller's. set_factors has to run
 * before rendering or measuring for the material and the tuning to count.
 */
#include "sound/layers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "sound/dsp.h"

namespace drovanel_core::sound {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// A decaying envelope below this has died away.
constexpr double kSilent = 0.0001;
// Band-passed noise is quieter than low- or high-passed noise.
constexpr double kBandGain = 2.5;
constexpr std::uint64_t kLayerStride = 11400714819323198485ULL;

// One layer as its mode and the render's factors scale it.
struct Scaled {
  Shape shape;   // the mode's Shape, or all 1 when the layer is unshaped
  double decay;  // multiplies the layer's decay times
  double amp;
};

Scaled scaled(const Layer& layer, const RenderContext& ctx) {
  Shape s = layer.shaped ? ctx.shape : Shape{};
  double part = 0;
  switch (layer.part) {
    case Part::body: part = s.body; break;
    case Part::noise: part = s.noise * ctx.noise; break;
    case Part::click: part = s.click * ctx.click; break;
    case Part::ring: part = s.ring * ctx.ring; break;
    case Part::bottom: part = s.bottom * ctx.bottom; break;
    case Part::rattle: part = s.noise * ctx.noise; break;
  }
  return {s, s.decay * ctx.decay, layer.level * part};
}

bool noise_part(Part part) { return part == Part::noise || part == Part::rattle; }

double clamp_hz(double f) { return std::min(std::max(f, 20.0), kMaxHz); }

void tone(const ToneLayer& v, const Scaled& sc, const RenderContext& ctx, std::size_t st) {
  std::span<double> buf = ctx.buffer;
  double f = std::min(v.freq * ctx.pitch * sc.shape.pitch * ctx.pitch_jitter, kMaxHz);
  double tau = v.decay * sc.decay;
  double phase = 0;
  double partial_phase[kMaxPartials] = {};
  // The phase array has a fixed size, so the count is cut to fit it.
  std::size_t partials = std::min(v.partials.size(), kMaxPartials);
  for (std::size_t i = st; i < buf.size(); ++i) {
    double t = static_cast<double>(i - st) / kSampleRate;
    double att = v.attack > 0 ? 1 - std::exp(-t / v.attack) : 1;
    // The pitch moves in a straight line to (1 + glide) times f over glide_time, then stays: 400
    // Hz with glide -0.5 ends at 200 Hz.
    double fi = (1 + std::min(t / v.glide_time, 1.0) * v.glide) * f;
    // Adding up the phase step by step keeps the wave continuous while fi changes; sin(2 pi fi t)
    // would bend the pitch wrongly during a glide.
    phase += std::min(fi, kMaxHz) * kTwoPi / kSampleRate;
    double x = std::sin(phase) * std::exp(-t / tau);
    for (std::size_t m = 0; m < partials; ++m) {
      const Partial& p = v.partials[m];
      partial_phase[m] += std::min(p.ratio * fi, kMaxHz) * kTwoPi / kSampleRate;
      // A partial's decay is relative to the tone's: 0.5 makes it die away twice as fast.
      x += std::sin(partial_phase[m]) * p.gain * std::exp(-t / (p.decay * tau));
    }
    buf[i] += att * x * sc.amp;
  }
}

void noise(const NoiseLayer& v, Part part, const Scaled& sc, const RenderContext& ctx,
           std::size_t st, Random& rng) {
  std::span<double> buf = ctx.buffer;
  double tone = v.tone * ctx.pitch * (noise_part(part) ? sc.shape.noise_tone : 1.0);
  double fc = clamp_hz(tone);
  double q = std::max(v.q, 0.05);
  Biquad filter = v.filter == NoiseFilter::low    ? Biquad::low_pass(fc, q)
                  : v.filter == NoiseFilter::high ? Biquad::high_pass(fc, q)
                                                  : Biquad::band_pass(fc, q);
  double g = v.filter == NoiseFilter::band ? kBandGain : 1.0;
  // Half of the hold follows the decay factor: a len of 0.02 s is held for 0.03 s at factor 2 and
  // for 0.015 s at factor 0.5.
  double hold = v.len * (0.5 + 0.5 * ctx.decay);
  double tn = v.decay * sc.decay;
  for (std::size_t i = st; i < buf.size(); ++i) {
    double t = static_cast<double>(i - st) / kSampleRate;
    double env = 1;
    if (t >= hold) {
      env = std::exp(-(t - hold) / tn);
      // From here the envelope only falls, so the rest can be left out. The random stream belongs
      // to this layer alone, so stopping early changes no other layer.
      if (t > hold && env < kSilent) break;
    }
    double att = v.attack > 0 ? 1 - std::exp(-t / v.attack) : 1;
    double y = filter.step(rng.white());
    buf[i] += env * y * att * sc.amp * g;
  }
}

void click(const ClickLayer& v, const Scaled& sc, const RenderContext& ctx, std::size_t st) {
  std::span<double> buf = ctx.buffer;
  double fc = std::min(v.freq * ctx.pitch * sc.shape.click_tone, kMaxHz);
  double phase = 0;
  for (std::size_t i = st; i < buf.size(); ++i) {
    double t = static_cast<double>(i - st) / kSampleRate;
    // A click ends at len whatever the decay factor is, which is why end_time returns len alone
    // for it.
    if (!(t < v.len)) break;
    phase += kTwoPi * fc / kSampleRate;
    buf[i] += std::sin(phase) * std::exp(-t / v.decay) * sc.amp;
  }
}

void burst(const BurstLayer& v, const Scaled& sc, const RenderContext& ctx, std::size_t st,
           Random& rng) {
  std::span<double> buf = ctx.buffer;
  double fc = clamp_hz(v.tone * ctx.pitch * sc.shape.noise_tone);
  Biquad filter = Biquad::band_pass(fc, std::max(v.q, 0.05));
  double tb = v.decay * sc.decay;
  for (int b = 0; b < v.count; ++b) {
    double u = rng.next();
    // Each burst starts up to 30 % of a spacing late: with a spacing of 0.01 s, b = 2 starts
    // between 0.02 and 0.023 s.
    double offset = std::floor((b + 0.3 * u) * v.spacing * kSampleRate);
    // Offsets grow with b, so once one burst starts past the end the later ones would too.
    // Comparing as doubles comes before the cast, which needs a value that fits.
    if (!(static_cast<double>(st) + offset < static_cast<double>(buf.size()))) return;
    std::size_t onset = st + static_cast<std::size_t>(offset);
    // The bursts get weaker in even steps: with a count of 3 the factors are 1, 0.75 and 0.5.
    double gain = (1 - static_cast<double>(b) / (v.count + 1)) * sc.amp;
    // Without this the tail of the previous burst would ring on into the next one.
    filter.reset();
    for (std::size_t j = 0; onset + j < buf.size(); ++j) {
      double env = std::exp(-(static_cast<double>(j) / kSampleRate) / tb);
      if (env < kSilent) break;
      double y = filter.step(rng.white());
      buf[onset + j] += env * y * gain * kBandGain;
    }
  }
}

void render_layer(const Layer& layer, std::size_t k, const RenderContext& ctx) {
  Scaled sc = scaled(layer, ctx);
  // Written as a negation so that a NaN level is skipped as well.
  if (!(sc.amp > 0)) return;
  Random rng((((k + 1) * kLayerStride) ^ ctx.seed) | 1);
  // The number is drawn even when jitter is 0, so changing the jitter moves the layer in time but
  // leaves its later random numbers the same.
  double start = std::floor((rng.next() * layer.jitter * ctx.variety + layer.delay) * kSampleRate);
  if (!(start < static_cast<double>(ctx.buffer.size()))) return;
  auto st = static_cast<std::size_t>(std::max(start, 0.0));
  if (const auto* v = std::get_if<ToneLayer>(&layer.voice)) tone(*v, sc, ctx, st);
  if (const auto* v = std::get_if<NoiseLayer>(&layer.voice)) {
    noise(*v, layer.part, sc, ctx, st, rng);
  }
  if (const auto* v = std::get_if<ClickLayer>(&layer.voice)) click(*v, sc, ctx, st);
  if (const auto* v = std::get_if<BurstLayer>(&layer.voice)) burst(*v, sc, ctx, st, rng);
}

}  // namespace

void render_layers(const RenderContext& ctx, std::span<const Layer> layers) {
  std::size_t k = 0;
  for (const Layer& layer : layers) {
    // A layer left out here takes no number, so adding one does not change the random streams of
    // this mode's other layers. A sounding layer with zero level still takes one.
    if (!layer.sounds_in(ctx.mode)) continue;
    render_layer(layer, k, ctx);
    ++k;
  }
}

double end_time(const Layer& layer, const RenderContext& ctx) {
  double f = scaled(layer, ctx).decay;
  if (const auto* v = std::get_if<ToneLayer>(&layer.voice)) {
    // Starts at 1 for the tone's own sine, which decays with tau itself; only a partial that
    // outlasts it makes the sound longer.
    double longest = 1;
    for (const Partial& p : v->partials) longest = std::max(longest, p.decay);
    // Five time constants bring an exponential down to about 0.7 % of its start.
    return v->attack + 5 * v->decay * f * longest;
  }
  if (const auto* v = std::get_if<NoiseLayer>(&layer.voice)) {
    return v->attack + v->len * (0.5 + 0.5 * ctx.tune_decay) + 5 * v->decay * f;
  }
  if (const auto* v = std::get_if<ClickLayer>(&layer.voice)) return v->len;
  const auto& b = std::get<BurstLayer>(layer.voice);
  // The last burst starts before count * spacing, since its lateness is below one spacing.
  return b.count * b.spacing + 5 * b.decay * f;
}

double need(const Layer& layer, const RenderContext& ctx) {
  return layer.delay + layer.jitter + end_time(layer, ctx) + 0.006;
}

// Leaves buffer, seed, mode, shape and pitch_jitter as they are; those are for the caller to set.
void set_factors(RenderContext& ctx, const Material& material, const Tune& tune) {
  ctx.variety = tune.variety;
  ctx.pitch = material.pitch * tune.pitch;
  ctx.decay = material.decay * tune.decay;
  ctx.noise = material.noise * tune.noise;
  ctx.click = material.click * tune.click;
  ctx.ring = material.ring * tune.ring;
  ctx.bottom = tune.bottom;
  ctx.tune_decay = tune.decay;
}

}  // namespace drovanel_core::sound

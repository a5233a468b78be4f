/*
 * Turns a recipe into the samples of one key sound. render_json parses the texts and hashes them
 * into a seed; render picks the mode and runs render_raw twice, with the variant's seed and with
 * the fixed reference seed, whose loudness sets the gain of the first. The order inside render_raw
 * counts: factors are settled, the length is taken from the voices, all voices are added into one
 * buffer, the filters run over the mix, and fade and level come last.
 */
#include "sound/render.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "sound/dsp.h"
#include "sound/layers.h"
#include "sound/level.h"

namespace drovanel_core::sound {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kMinSeconds = 0.03;
constexpr double kMaxSeconds = 0.4;
// The last frames fade out linearly over this many frames.
constexpr std::size_t kTailFrames = 176;
// The one-pole noise filters diverge once their coefficient reaches 2 (a
// noise tone above 14 kHz, a rattle above 8.8 kHz); below this cap every
// sound is unchanged.
constexpr double kMaxPoleCoefficient = 1.9;
constexpr std::uint64_t kFnvBasis = 14695981039346656037ULL;
constexpr std::uint64_t kFnvPrime = 1099511628211ULL;
constexpr std::uint64_t kVariantStride = 11400714819323198485ULL;

std::uint64_t fnv1a(std::string_view bytes) {
  std::uint64_t h = kFnvBasis;
  for (char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= kFnvPrime;
  }
  return h;
}

double clamp_hz(double f) { return std::clamp(f, 20.0, kMaxHz); }

// The classic section's values for one render.
struct ClassicVoice {
  double wb = 0;  // body angular rate
  double tau = 0;
  double nl = 0;
  double noise = 0;
  double fn = 0;
  double click = 0;
  double fk = 0;
  double ring = 0;
  double ring_ratio = 0;
  double body = 0;
  double rattle = 0;
  double bottom_ms = 0;
  double thud = 0;
  double chirp = 0;
};

// Multiplies the recipe's values by the material, tuning and mode factors, so ctx must already
// have been through set_factors.
ClassicVoice classic_voice(const Classic& c, Mode mode, const Shape& s, const Tune& t,
                           const RenderContext& ctx) {
  ClassicVoice v;
  double fb = c.body * ctx.pitch * ctx.pitch_jitter * s.pitch;
  v.wb = kTwoPi * std::max(fb, 0.0);
  v.tau = c.decay * ctx.decay * s.decay;
  // The noise length follows the decay tuning by half: a tuning of 2 makes it 1.5 times as long,
  // not twice.
  v.nl = c.noise_len * (0.5 + 0.5 * t.decay);
  v.noise = c.noise * ctx.noise * s.noise;
  v.fn = c.noise_tone * t.pitch * s.noise_tone;
  v.click = c.click * ctx.click * s.click;
  v.fk = c.click_tone * t.pitch * s.click_tone;
  v.ring = c.ring * ctx.ring * s.ring;
  v.ring_ratio = c.ring_ratio;
  v.body = c.level * s.body;
  v.rattle = s.rattle;
  switch (mode) {
    case Mode::press:
      v.bottom_ms = c.bottom;
      v.thud = c.bottom_level * t.bottom;
      v.chirp = c.chirp;
      break;
    case Mode::wide:
      // A wide key has a thud even when the recipe has none: at least 10 ms in and at a level of
      // at least 0.3. A release keeps the zeros, so it has neither thud nor chirp.
      v.bottom_ms = std::max(c.bottom, 10.0);
      v.thud = std::max(c.bottom_level * t.bottom, 0.3);
      v.chirp = c.chirp;
      break;
    case Mode::release: break;
  }
  return v;
}

void add_classic(const ClassicVoice& v, std::span<double> buf, Random& rng) {
  double c0 = 0.0015 * rng.next();
  double r0 = 0.004 + 0.004 * rng.next();
  double tn = std::max(0.7 * v.nl, 0.0015);
  double g1 = std::min(kTwoPi * v.fn / kSampleRate, kMaxPoleCoefficient);
  double g2 = std::min(kTwoPi * std::min(1.6 * v.fn, kMaxHz) / kSampleRate, kMaxPoleCoefficient);
  double tg = std::max(1.5 * v.tau, 0.02);
  double tb = std::max(v.tau, 0.004);
  double tr = std::max(0.7 * v.tau, 0.004);
  double tt = std::max(0.8 * v.tau, 0.004);
  double bottom = v.bottom_ms / 1000;
  double p1 = 0, p2 = 0, q1 = 0, q2 = 0;
  double click_phase = 0, body_phase = 0, ring_phase = 0, thud_phase = 0;
  for (std::size_t i = 0; i < buf.size(); ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    double x = 0;
    if (v.noise > 0 && t < 2.2 * v.nl) {
      double w = rng.white();
      // Subtracting the second low-pass from the first leaves a band. For a tone of 2000 Hz at
      // 44100 frames a second g1 is about 0.285.
      p1 += (w - p1) * g1;
      p2 += (p1 - p2) * g1 * 0.6;
      x += std::exp(-t / tn) * (p1 - p2) * 4 * v.noise;
    }
    if (t < r0 + 0.012 && v.rattle > 0 && t > r0) {
      double w = rng.white();
      q1 += (w - q1) * g2;
      q2 += (q1 - q2) * g2 * 0.6;
      x += std::exp(-(t - r0) / 0.003) * (q1 - q2) * 3 * v.rattle;
    }
    if (t < c0 + 0.004 && v.click > 0 && t >= c0) {
      click_phase += kTwoPi * v.fk / kSampleRate;
      x += std::sin(click_phase) * v.click * std::exp(-(t - c0) / 0.0009);
    }
    // Ring and thud sit inside this test, so a body level of 0 silences them too.
    if (v.body > 0) {
      // The pitch slides in a line to 1 + chirp times the body's over tg; ring and thud keep the
      // unchirped rate.
      body_phase += (1 + std::min(t / tg, 1.0) * v.chirp) * v.wb / kSampleRate;
      x += std::sin(body_phase) * v.body * std::exp(-t / tb) * (1 - std::exp(-t / 0.0012));
      if (v.ring > 0) {
        ring_phase += v.ring_ratio * v.wb / kSampleRate;
        x += std::sin(ring_phase) * v.ring * std::exp(-t / tr) * 0.5;
      }
      if (bottom > 0 && t >= bottom) {
        double tp = t - bottom;
        thud_phase += 0.8 * v.wb / kSampleRate;
        x += std::sin(thud_phase) * v.thud * std::exp(-tp / tt) * (1 - std::exp(-tp / 0.001));
      }
    }
    buf[i] += x;
  }
}

void filter(std::span<double> buf, Biquad f) {
  for (double& x : buf) x = f.step(x);
}

void post_chain(const Post& post, Mode mode, double pitch, std::span<double> buf) {
  if (post.highpass > 0) filter(buf, Biquad::high_pass(clamp_hz(post.highpass), 0.707));
  if (post.lowpass > 0) filter(buf, Biquad::low_pass(clamp_hz(post.lowpass), 0.707));
  if (post.case_freq > 0 && post.case_mix > 0) {
    double f = post.case_freq * pitch * (mode == Mode::wide ? 0.85 : 1.0);
    Biquad bp = Biquad::band_pass(clamp_hz(f), std::max(post.case_q, 0.05));
    for (double& x : buf) x += 2 * post.case_mix * bp.step(x);
  }
  if (post.drive > 0) {
    double k = 1 + 6 * post.drive;
    // The floor keeps a silent buffer from dividing by zero.
    double pk = 1e-9;
    for (double x : buf) {
      if (std::fabs(x) > pk) pk = std::fabs(x);
    }
    double norm = std::tanh(k);
    // Dividing by the peak first and by tanh(k) after keeps the loudest sample where it was while
    // quieter ones rise: with drive 0.5, k is 4 and a sample at half the peak goes to about 96% of
    // it.
    for (double& x : buf) x = std::tanh(k * x / pk) / norm * pk;
  }
}

}  // namespace

std::vector<double> render_raw(const Recipe& recipe, Mode mode, std::uint64_t seed,
                               const Tune& tune, const Material& material, bool reference) {
  Random rng(seed | 1);
  double variety = reference ? 0 : tune.variety;
  Shape s = recipe.shape(mode);
  // Both draws are made even at variety 0, so the reference consumes as many numbers as a variant.
  // At variety 1 a draw of 0 lowers the pitch by 4% and the level by 15%.
  double jitter = 1 + (rng.next() - 0.5) * 0.08 * variety;
  double amp = (1 + (rng.next() - 0.5) * 0.3 * variety) * recipe.gain * s.gain;
  if (mode == Mode::release) amp *= recipe.release;

  RenderContext ctx;
  ctx.seed = seed;
  ctx.mode = mode;
  ctx.shape = s;
  ctx.pitch_jitter = jitter;
  set_factors(ctx, material, tune);

  std::optional<ClassicVoice> classic;
  if (recipe.classic) classic = classic_voice(*recipe.classic, mode, s, tune, ctx);

  double d = 0;
  if (classic) {
    // The 3.2 decays let the body fall to about 4%. Default values with all factors at 1 give 0.16
    // + 0.006 + 0.012 = 0.178 s on a press.
    d = std::max(
        0.0, std::min(0.25, classic->bottom_ms / 1000 + 3.2 * classic->tau + classic->nl + 0.012));
  }
  for (const Layer& layer : recipe.layers) {
    if (layer.sounds_in(mode)) d = std::max(d, need(layer, ctx));
  }
  const Post& post = recipe.post;
  // Adds time for the case filter to ring out: a Q of 10 at 300 Hz adds about 32 ms before the
  // decay factor.
  if (post.case_freq > 0) {
    d += 3 * post.case_q / (std::numbers::pi * post.case_freq) * ctx.decay;
  }
  if (recipe.length > 0) d = recipe.length;
  d = std::clamp(d, kMinSeconds, kMaxSeconds);
  auto n = static_cast<std::size_t>(
      std::min(std::floor(d * kSampleRate), static_cast<double>(kMaxFrames)));
  std::vector<double> buf(std::max<std::size_t>(n, 1));

  if (classic) add_classic(*classic, buf, rng);
  ctx.buffer = buf;
  render_layers(ctx, recipe.layers);
  post_chain(post, mode, ctx.pitch, buf);

  n = buf.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t r = n - i;
    double x = buf[i];
    // r counts down to 1, so the last frame keeps 1/176 of its level. The fade comes after the
    // filters so that their ringing is faded out too.
    if (r < kTailFrames) x *= static_cast<double>(r) / kTailFrames;
    x *= amp;
    buf[i] = std::isfinite(x) ? x : 0;
  }
  return buf;
}

std::vector<float> render(const Recipe& recipe, std::uint8_t kind, std::uint64_t seed,
                          const Tune& tune, const Material& material) {
  Mode mode = Mode::press;
  if (kind == kKindWide && tune.wide) mode = Mode::wide;
  if (kind == kKindRelease) {
    // Written as a negation so that a NaN level also counts as no release sound.
    if (!(recipe.release > 0) || !tune.release) return {};
    mode = Mode::release;
  }
  std::vector<double> x = render_raw(recipe, mode, seed, tune, material, false);
  // The reference depends on no variant, so all variants of a mode share one gain and the level
  // jitter survives the levelling.
  std::vector<double> ref = render_raw(recipe, mode, kReferenceSeed, tune, material, true);
  double g = level_gain(ref, target_lufs(mode));
  std::vector<float> out(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) out[i] = static_cast<float>(soft_clip(x[i] * g));
  return out;
}

std::optional<std::vector<float>> render_json(std::string_view recipe, std::uint8_t kind,
                                              std::uint64_t variant,
                                              std::optional<std::string_view> tuning,
                                              std::optional<std::string_view> material) {
  auto r = Recipe::parse(recipe);
  if (!r) return std::nullopt;
  std::string_view name = material.value_or("abs");
  Tune tune = tuning ? Tune::parse(*tuning) : Tune{};
  return render(*r, kind, seed(recipe, name, variant, kind), tune, Material::named(name));
}

std::uint64_t seed(std::string_view recipe, std::string_view material, std::uint64_t variant,
                   std::uint8_t kind) {
  std::uint64_t k = static_cast<std::uint8_t>(kind + 1);
  // The rotation keeps equal recipe and material texts from cancelling to 0 in the xor.
  return fnv1a(recipe) ^ (k << 56) ^ std::rotl(fnv1a(material), 17) ^
         ((variant + 1) * kVariantStride);
}

}  // namespace drovanel_core::sound

#include "mixer/mixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sound/recipe.h"
#include "sound/render.h"
#include "sound/wav.h"

namespace drovanel_core::mixer {

namespace {

// Variants rendered per row of a recipe bank: press, wide, release.
constexpr std::array<std::size_t, kRows> kRecipeVariants = {8, 5, 6};
constexpr float kRecipeRate = 44100;
// 1.5 s at the recipe rate.
constexpr std::size_t kRecipeClipLimit = 66150;
constexpr float kExclusiveGain = 0.7f;
constexpr float kDefaultVolume = 0.8f;
constexpr double kChokeMs = 12;
constexpr double kCutMs = 6;
constexpr double kStealMs = 40;
constexpr float kVolumeGlide = 0.002f;
constexpr float kLimit = 0.89f;
constexpr float kClipKnee = 0.95f;

float sanitize(float x) {
  if (!std::isfinite(x)) return 0;
  return std::clamp(x, -1.0f, 1.0f);
}

float soft_clip(float x) {
  if (!std::isfinite(x)) return x;
  float a = std::fabs(x);
  if (!(a > kClipKnee)) return x;
  return std::copysign(kClipKnee + 0.05f * std::tanh((a - kClipKnee) / 0.05f), x);
}

std::uint8_t row_of(std::uint8_t row) { return std::min<std::uint8_t>(row, kRows - 1); }

std::size_t read_index(double position) {
  if (!(position > 0)) return 0;
  if (position >= 18446744073709549568.0) return std::numeric_limits<std::size_t>::max();
  return static_cast<std::size_t>(position);
}

}  // namespace

Mixer::Mixer(std::uint32_t sample_rate)
    : sr_(static_cast<float>(std::clamp(sample_rate, kMinRate, kMaxRate))),
      lookahead_(
          std::clamp<std::uint32_t>(static_cast<std::uint32_t>(sr_ / 1000), 8, kDelayFrames - 1)),
      attack_(static_cast<float>(1 - std::exp(-5.0 / lookahead_))),
      release_(static_cast<float>(1 - std::exp(-1.0 / (0.08 * sr_)))) {}

Mixer::~Mixer() {
  MixerCommand c;
  while (commands_.pop(c)) {
    if (c.kind == CommandKind::bank) delete c.bank;
  }
  const Bank* b = nullptr;
  while (retired_.pop(b)) delete b;
  for (const Bank* d : draining_) delete d;
  delete current_;
}

std::unique_lock<std::mutex> Mixer::control() {
  std::unique_lock<std::mutex> lock(mutex_);
  const Bank* b = nullptr;
  while (retired_.pop(b)) {
    delete b;
    --control_.banks_in_flight;
  }
  return lock;
}

void Mixer::append_clip(std::uint8_t row, std::span<const float> samples, float rate,
                        std::size_t limit) {
  std::vector<Clip>& clips = control_.pending.rows[row];
  if (samples.size() < 2 || !(rate >= kMinRate) || clips.size() >= kMaxClips) return;
  Clip clip;
  clip.rate = rate;
  clip.samples.resize(std::min(samples.size(), limit));
  std::transform(samples.begin(), samples.begin() + clip.samples.size(), clip.samples.begin(),
                 sanitize);
  clips.push_back(std::move(clip));
}

std::size_t Mixer::bank_add(std::uint8_t row, std::span<const float> samples, float rate) {
  auto lock = control();
  row = row_of(row);
  std::size_t limit = 0;
  if (rate >= kMinRate) {
    double r = std::min<double>(rate, 1e12);
    limit = static_cast<std::size_t>(r + std::floor(r / 2));
  }
  append_clip(row, samples, rate, limit);
  return control_.pending.rows[row].size();
}

std::optional<std::size_t> Mixer::bank_add_wav(std::uint8_t row,
                                               std::span<const std::uint8_t> bytes) {
  auto sound = sound::read_wav(bytes);
  if (!sound) return std::nullopt;
  return bank_add(row, sound->samples, static_cast<float>(sound->rate));
}

std::optional<std::size_t> Mixer::bank_add_recipe(std::string_view recipe,
                                                  std::optional<std::string_view> tune,
                                                  std::optional<std::string_view> material) {
  auto parsed = sound::Recipe::parse(recipe);
  if (!parsed) return std::nullopt;
  sound::Tune t = tune ? sound::Tune::parse(*tune) : sound::Tune{};
  std::string_view name = material.value_or("abs");
  sound::Material m = sound::Material::named(name);
  std::size_t variants = 0;
  for (std::uint8_t row = 0; row < kRows; ++row) {
    for (std::size_t i = 0; i < kRecipeVariants[row]; ++i) {
      std::vector<float> clip =
          sound::render(*parsed, row, sound::seed(recipe, name, i, row), t, m);
      if (clip.empty()) break;
      {
        auto lock = control();
        append_clip(row, clip, kRecipeRate, kRecipeClipLimit);
      }
      ++variants;
    }
  }
  return variants;
}

void Mixer::bank_voices(std::uint32_t polyphony) {
  auto lock = control();
  control_.pending.polyphony = polyphony == 0 ? 1 : std::min(polyphony, kMaxPolyphony);
}

void Mixer::bank_clear() {
  auto lock = control();
  control_.pending = Bank{};
}

bool Mixer::bank_commit() {
  auto lock = control();
  if (commands_.full() || control_.banks_in_flight >= kMaxBanksInFlight) return false;
  MixerCommand c;
  c.kind = CommandKind::bank;
  c.bank = new Bank(std::move(control_.pending));
  control_.pending = Bank{};
  commands_.push(c);
  ++control_.banks_in_flight;
  for (std::size_t r = 0; r < kRows; ++r) {
    control_.committed[r] = c.bank->rows[r].size();
    published_[r].store(static_cast<std::uint32_t>(c.bank->rows[r].size()),
                        std::memory_order_release);
    control_.last[r].reset();
  }
  return true;
}

void Mixer::play(std::uint8_t row, bool exclusive, float pan, float pitch) {
  auto lock = control();
  row = row_of(row);
  if (row == 1 && control_.committed[1] == 0) row = 0;
  std::uint64_t n = control_.committed[row];
  if (n == 0) return;
  std::uint64_t& x = control_.random;
  x ^= x << 13;
  x ^= x >> 7;
  x ^= x << 17;
  std::size_t index = 0;
  if (n > 1) {
    index = static_cast<std::size_t>(x % n);
    if (control_.last[row] == index) index = (index + 1) % n;
  }
  control_.last[row] = index;
  MixerCommand c;
  c.kind = exclusive ? CommandKind::play_exclusive : CommandKind::play;
  c.pan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
  c.pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.5f, 2.0f) : 1.0f;
  c.gain = exclusive ? kExclusiveGain : 1.0f;
  c.index = static_cast<std::uint16_t>(index);
  c.row = row;
  commands_.push(c);
}

void Mixer::set_volume(float volume) {
  auto lock = control();
  MixerCommand c;
  c.kind = CommandKind::volume;
  c.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : kDefaultVolume;
  commands_.push(c);
}

void Mixer::stop() {
  auto lock = control();
  commands_.push(MixerCommand{});
}

std::uint32_t Mixer::count(std::uint8_t row) const {
  return published_[row_of(row)].load(std::memory_order_acquire);
}

std::uint32_t Mixer::voices() const { return active_.load(std::memory_order_acquire); }

void Mixer::start_fade(Voice& voice, double ms) {
  double frames = std::floor(static_cast<double>(sr_) * ms / 1000);
  auto k = static_cast<std::uint32_t>(
      std::clamp(frames, 1.0, static_cast<double>(std::numeric_limits<std::uint32_t>::max())));
  if (voice.fade_length != 0 && voice.fade_remaining <= k) return;
  if (voice.fade_length != 0) {
    voice.gain *= static_cast<float>(voice.fade_remaining) / static_cast<float>(voice.fade_length);
  }
  voice.fade_remaining = voice.fade_length = k;
}

std::size_t Mixer::free_slot() const {
  for (std::size_t s = 0; s < kVoices; ++s) {
    if (!voices_[s].active) return s;
  }
  // The voice with the least fade left; voices without a fade rank after
  // every fading one, so that a voice is cut short only when nothing fades.
  std::size_t best = 0;
  float best_value = std::numeric_limits<float>::infinity();
  for (std::size_t s = 0; s < kVoices; ++s) {
    const Voice& v = voices_[s];
    float value = 2.0f;
    if (v.fade_length != 0) {
      value = static_cast<float>(v.fade_remaining) / static_cast<float>(v.fade_length);
    }
    if (value < best_value) {
      best_value = value;
      best = s;
    }
  }
  return best;
}

void Mixer::start(const MixerCommand& c) {
  if (!current_ || c.row >= kRows || c.index >= current_->rows[c.row].size()) return;
  bool exclusive = c.kind == CommandKind::play_exclusive;
  if (exclusive) {
    for (Voice& v : voices_) {
      if (v.active && v.exclusive) start_fade(v, kChokeMs);
    }
  }
  std::uint32_t q = std::clamp<std::uint32_t>(current_->polyphony, 1, kMaxPolyphony);
  double steal_ms = q < kMaxPolyphony ? kStealMs : kCutMs;
  for (;;) {
    Voice* oldest = nullptr;
    std::uint32_t unfaded = 0;
    for (Voice& v : voices_) {
      if (!v.active || v.fade_length != 0) continue;
      ++unfaded;
      if (!oldest || v.serial < oldest->serial) oldest = &v;
    }
    if (unfaded < q) break;
    start_fade(*oldest, steal_ms);
  }
  const Clip& clip = current_->rows[c.row][c.index];
  Voice& v = voices_[free_slot()];
  v = Voice{};
  v.bank = current_;
  v.samples = clip.samples.data();
  v.length = clip.samples.size();
  v.step = static_cast<double>(clip.rate / sr_ * c.pitch);
  v.serial = ++serial_;
  v.gain = c.gain;
  v.left_gain = std::min(1 - c.pan, 1.0f);
  v.right_gain = std::min(1 + c.pan, 1.0f);
  v.active = true;
  v.exclusive = exclusive;
}

void Mixer::change_bank(const Bank* bank) {
  const Bank* previous = current_;
  current_ = bank;
  if (!previous) return;
  for (Voice& v : voices_) {
    if (v.active && v.bank == previous) start_fade(v, kCutMs);
  }
  for (const Bank*& slot : draining_) {
    if (!slot) {
      slot = previous;
      return;
    }
  }
  // Every slot is taken: the oldest bank goes now. The limit on banks in
  // flight leaves the retired ring room for it.
  for (Voice& v : voices_) {
    if (v.active && v.bank == draining_[0]) v.active = false;
  }
  retired_.push(draining_[0]);
  std::copy(draining_.begin() + 1, draining_.end(), draining_.begin());
  draining_.back() = previous;
}

void Mixer::apply(const MixerCommand& c) {
  switch (c.kind) {
    case CommandKind::play:
    case CommandKind::play_exclusive: start(c); break;
    case CommandKind::bank: change_bank(c.bank); break;
    case CommandKind::volume: volume_target_ = c.volume; break;
    case CommandKind::stop:
      for (Voice& v : voices_) {
        if (v.active) start_fade(v, kCutMs);
      }
      break;
  }
}

void Mixer::mix(float* left, float* right, std::size_t stride, std::size_t offset, std::size_t n) {
  std::fill_n(acc_left_.begin(), n, 0.0f);
  std::fill_n(acc_right_.begin(), n, 0.0f);
  for (Voice& v : voices_) {
    if (!v.active) continue;
    for (std::size_t k = 0; k < n; ++k) {
      std::size_t i = read_index(v.position);
      if (i >= v.length - 1 || (v.fade_length != 0 && v.fade_remaining == 0)) {
        v.active = false;
        break;
      }
      float g = v.gain;
      if (v.fade_length != 0) {
        g *= static_cast<float>(v.fade_remaining) / static_cast<float>(v.fade_length);
        --v.fade_remaining;
      }
      double frac = v.position - static_cast<double>(i);
      float s = static_cast<float>(v.samples[i] + (v.samples[i + 1] - v.samples[i]) * frac) * g;
      acc_left_[k] += s * v.left_gain;
      acc_right_[k] += s * v.right_gain;
      v.position += v.step;
    }
  }
  for (std::size_t k = 0; k < n; ++k) {
    volume_ += (volume_target_ - volume_) * kVolumeGlide;
    float l = acc_left_[k] * volume_;
    float r = acc_right_[k] * volume_;
    float peak = std::max(std::fabs(l), std::fabs(r));
    float wanted = peak > kLimit ? kLimit / peak : 1.0f;
    if (wanted <= held_) {
      held_ = wanted;
      hold_ = lookahead_;
    } else if (hold_ > 0) {
      --hold_;
    } else {
      held_ = wanted;
    }
    envelope_ += (held_ - envelope_) * (envelope_ > held_ ? attack_ : release_);
    std::array<float, 2> out = delay_[delay_index_];
    delay_[delay_index_] = {l, r};
    delay_index_ = (delay_index_ + 1) % lookahead_;
    std::size_t at = (offset + k) * stride;
    left[at] = soft_clip(out[0] * envelope_);
    right[at] = soft_clip(out[1] * envelope_);
  }
}

void Mixer::retire_drained() {
  for (const Bank*& slot : draining_) {
    if (!slot) continue;
    bool used = std::any_of(voices_.begin(), voices_.end(),
                            [&](const Voice& v) { return v.active && v.bank == slot; });
    if (!used && retired_.push(slot)) slot = nullptr;
  }
}

std::uint32_t Mixer::render(float* left, float* right, std::size_t stride, std::size_t frames) {
  MixerCommand c;
  while (commands_.pop(c)) apply(c);
  for (std::size_t done = 0; done < frames;) {
    std::size_t n = std::min(frames - done, kBlockFrames);
    mix(left, right, stride, done, n);
    done += n;
  }
  retire_drained();
  auto active = static_cast<std::uint32_t>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
  active_.store(active, std::memory_order_release);
  return active;
}

}  // namespace drovanel_core::mixer

// The dv_sound_ and dv_mixer_ functions: argument checks and conversions over
// the key-sound synthesis and the voice mixer, nothing more.
#include <cstring>
#include <span>

#include "drovanel/dv.h"
#include "ffi/ffi.h"
#include "mixer/mixer.h"
#include "sound/render.h"

using drovanel_core::ffi::text_of;
using drovanel_core::mixer::Mixer;
namespace sound = drovanel_core::sound;

struct DVMixer {
  explicit DVMixer(std::uint32_t rate) : mixer(rate) {}
  Mixer mixer;
};

namespace {

constexpr std::uint32_t kSoundVersion = 1;

std::uint8_t kind_of(std::uint8_t kind) {
  return kind == sound::kKindWide || kind == sound::kKindRelease ? kind : sound::kKindPress;
}

}  // namespace

extern "C" {

int32_t dv_sound_render(const char* recipe, uint8_t kind, uint32_t variant, const char* tuning,
                        const char* material, float* out, uint32_t capacity) DV_NOEXCEPT {
  auto text = text_of(recipe);
  if (!text) return DV_SOUND_BAD_RECIPE;
  auto samples =
      sound::render_json(*text, kind_of(kind), variant, text_of(tuning), text_of(material));
  if (!samples) return DV_SOUND_BAD_RECIPE;
  if (samples->empty()) return 0;
  if (!out || samples->size() > capacity) return DV_SOUND_NO_ROOM;
  std::memcpy(out, samples->data(), samples->size() * sizeof(float));
  return static_cast<int32_t>(samples->size());
}

uint32_t dv_sound_max_frames(void) DV_NOEXCEPT { return sound::kMaxFrames; }

uint32_t dv_sound_version(void) DV_NOEXCEPT { return kSoundVersion; }

DVMixer* dv_mixer_new(uint32_t sample_rate) DV_NOEXCEPT { return new DVMixer(sample_rate); }

void dv_mixer_free(DVMixer* m) DV_NOEXCEPT { delete m; }

int32_t dv_mixer_bank_add_recipe(DVMixer* m, const char* recipe, const char* tune,
                                 const char* material) DV_NOEXCEPT {
  auto text = text_of(recipe);
  if (!m || !text) return DV_MIXER_FAILED;
  auto n = m->mixer.bank_add_recipe(*text, text_of(tune), text_of(material));
  return n ? static_cast<int32_t>(*n) : DV_MIXER_FAILED;
}

int32_t dv_mixer_bank_add_wav(DVMixer* m, uint8_t row, const uint8_t* bytes,
                              uint32_t len) DV_NOEXCEPT {
  if (!m || !bytes) return DV_MIXER_FAILED;
  auto n = m->mixer.bank_add_wav(row, std::span(bytes, len));
  return n ? static_cast<int32_t>(*n) : DV_MIXER_FAILED;
}

void dv_mixer_bank_voices(DVMixer* m, uint32_t polyphony) DV_NOEXCEPT {
  if (m) m->mixer.bank_voices(polyphony);
}

void dv_mixer_bank_clear(DVMixer* m) DV_NOEXCEPT {
  if (m) m->mixer.bank_clear();
}

int32_t dv_mixer_bank_commit(DVMixer* m) DV_NOEXCEPT {
  return m && m->mixer.bank_commit() ? 0 : DV_MIXER_FAILED;
}

uint32_t dv_mixer_bank_count(DVMixer* m, uint8_t row) DV_NOEXCEPT {
  return m ? m->mixer.count(row) : 0;
}

void dv_mixer_play(DVMixer* m, uint8_t row, int32_t exclusive, float pan, float pitch) DV_NOEXCEPT {
  if (m) m->mixer.play(row, (exclusive & 1) != 0, pan, pitch);
}

void dv_mixer_stop(DVMixer* m) DV_NOEXCEPT {
  if (m) m->mixer.stop();
}

void dv_mixer_set_volume(DVMixer* m, float volume) DV_NOEXCEPT {
  if (m) m->mixer.set_volume(volume);
}

uint32_t dv_mixer_render(DVMixer* m, float* left, float* right, uint32_t frames) DV_NOEXCEPT {
  if (!m || !left || !right) return 0;
  return m->mixer.render(left, right, 1, frames);
}

uint32_t dv_mixer_render_interleaved(DVMixer* m, float* frames_lr, uint32_t frames) DV_NOEXCEPT {
  if (!m || !frames_lr) return 0;
  return m->mixer.render(frames_lr, frames_lr + 1, 2, frames);
}

uint32_t dv_mixer_voices(DVMixer* m) DV_NOEXCEPT { return m ? m->mixer.voices() : 0; }

}  // extern "C"

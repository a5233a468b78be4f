/* Renders a key sound and mixes it through the C interface. Plain C11. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "check.h"
#include "drovanel/dv.h"

int main(void) {
  const char* recipe = "{\"classic\": {}, \"release\": 0.3}";
  /* The buffer is sized by the library's own maximum, so a render given max frames of room has to
     fit. */
  uint32_t max = dv_sound_max_frames();
  float* out = malloc(max * sizeof *out);
  CHECK(out != NULL && dv_sound_version() == 1);
  int32_t n = dv_sound_render(recipe, 0, 0, NULL, NULL, out, max);
  CHECK(n >= 1323 && (uint32_t)n <= max);
  CHECK(dv_sound_render(NULL, 0, 0, NULL, NULL, out, max) == DV_SOUND_BAD_RECIPE);
  /* The buffer is larger, but the call is told 10 frames: too little room is an error, not a
     shortened sound. */
  CHECK(dv_sound_render(recipe, 0, 0, NULL, NULL, out, 10) == DV_SOUND_NO_ROOM);
  free(out);

  DVMixer* m = dv_mixer_new(48000);
  CHECK(dv_mixer_bank_add_recipe(m, recipe, NULL, "wood") == 19);
  dv_mixer_bank_voices(m, 4);
  CHECK(dv_mixer_bank_commit(m) == 0);
  CHECK(dv_mixer_bank_count(m, 2) == 6);
  dv_mixer_set_volume(m, 0.5f);
  dv_mixer_play(m, 1, 0, 0.2f, 1.0f);
  /* 256 frames of left and right samples, so 512 floats. */
  float lr[512];
  CHECK(dv_mixer_render_interleaved(m, lr, 256) == 1);
  /* The voice count is checked only after two more blocks, so this test does not require stop to
     take effect at once. */
  dv_mixer_stop(m);
  float l[256], r[256];
  dv_mixer_render(m, l, r, 256);
  dv_mixer_render(m, l, r, 256);
  CHECK(dv_mixer_voices(m) == 0);
  dv_mixer_free(m);
  CHECK(dv_mixer_bank_commit(NULL) == DV_MIXER_FAILED);
  return failures ? 1 : 0;
}

/* Uses every heap text of the C interface once and frees it; run under
 * valgrind, no byte may be lost. Plain C11. */
#include <stdio.h>
#include <string.h>

#include "drovanel/dv.h"

int main(void) {
  DVEngine* h = dv_engine_new(NULL);
  const char* keys = "dkssud hello gksrmf";
  for (const char* k = keys; *k; ++k) dv_key(h, (uint32_t)(unsigned char)*k, 0);
  char* texts[] = {
      dv_convert_text(h, "dkssudgktpdy hello", 0),
      dv_convert_text(h, "gksrmf", 1),
      dv_convert_text(h, "\xED\x95\x9C\xEA\xB8\x80", 2),
      dv_user_dict_json(h),
      dv_stats_json(h),
      dv_pack_info_json(h),
      dv_preview_json(h),
      dv_stats_json(NULL),
      dv_pack_info_json(NULL),
      dv_preview_json(NULL),
      dv_user_dict_json(NULL),
      dv_convert_text(NULL, "x", 0),
  };
  size_t total = 0;
  for (size_t i = 0; i < sizeof texts / sizeof texts[0]; ++i) {
    total += strlen(texts[i]);
    dv_string_free(texts[i]);
  }
  dv_keep_word(h, "teh");
  dv_force_word(h, "\xED\x95\x9C");
  dv_forget_word(h, "teh");
  dv_set_context(h, "hello ");
  dv_toggle(h, 0);
  dv_undo(h);
  dv_settle(h);
  dv_engine_free(h);
  printf("%zu bytes of heap text\n", total);
  return total > 0 ? 0 : 1;
}

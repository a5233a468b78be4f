/* Types 안녕하세요 through the C interface, as a text client would, and checks
 * the answers for missing handles and arguments. Plain C11. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "check.h"
#include "drovanel/dv.h"

/* The text on screen, as UTF-8. */
static char screen[1024];
/* Bytes in use, without the terminator. It stays at most sizeof screen - 1, so the terminator
   always has room. */
static size_t screen_len = 0;

/* n counts characters, not bytes. Each turn drops the last byte and goes on while the byte just
   dropped was a continuation byte (10xxxxxx), so 안 (EC 95 88) goes in three steps. Asking for more
   than there is stops at an empty screen. */
static void delete_chars(uint32_t n) {
  while (n-- > 0 && screen_len > 0) {
    do {
      --screen_len;
    } while (screen_len > 0 && ((unsigned char)screen[screen_len] & 0xC0) == 0x80);
  }
  screen[screen_len] = '\0';
}

static void append(const char* s) {
  size_t n = strlen(s);
  /* Cuts the text to the room left: with 1020 bytes used, 3 of 10 new bytes are kept. The cut goes
     by bytes and may split a character. */
  if (screen_len + n >= sizeof screen) n = sizeof screen - 1 - screen_len;
  memcpy(screen + screen_len, s, n);
  screen_len += n;
  screen[screen_len] = '\0';
}

/* Applies an edit in the order a client must: delete back characters, add insert, and then type
   the key itself if pass_key is set. Inserting first would delete the new text. */
static void type_key(DVEngine* h, char key) {
  uint32_t flags = (key >= 'A' && key <= 'Z') ? DV_KEY_SHIFT : 0;
  DVEdit e = dv_key(h, (uint32_t)(unsigned char)key, flags);
  CHECK(e.insert != NULL);
  delete_chars(e.back);
  append(e.insert);
  if (e.pass_key) {
    char k[2] = {key, '\0'};
    append(k);
  }
}

int main(void) {
  DVEngine* h = dv_engine_new(NULL);
  CHECK(h != NULL);
  const char* keys = "dkssudgktpdy ";
  for (const char* k = keys; *k; ++k) type_key(h, *k);
  /* The final space belongs to the expected text, so the key that ends the word has to reach the
     screen too. */
  CHECK(strcmp(screen, "\xEC\x95\x88\xEB\x85\x95\xED\x95\x98\xEC\x84\xB8\xEC\x9A\x94 ") == 0);
  if (failures) fprintf(stderr, "screen: %s\n", screen);

  /* Missing handles and arguments. */
  DVEdit n = dv_key(NULL, 'a', 0);
  /* Without an engine the key is handed back: nothing to delete, an empty but non-null insert, and
     pass_key set, so a client can apply the edit as usual. */
  CHECK(n.back == 0 && n.insert != NULL && n.insert[0] == '\0' && n.pass_key == 1);
  CHECK(n.is_korean == 0 && n.composing == 0 && n.flags == 0);
  CHECK(dv_load_pack(NULL, "/nonexistent") == -7);
  CHECK(dv_load_pack(h, NULL) == -1);
  CHECK(dv_load_rules(NULL, "/nonexistent") == -7);
  CHECK(dv_load_rules(h, NULL) == -1);
  CHECK(dv_load_pack(h, "/nonexistent/pack.dvpk") == -1);
  CHECK(dv_user_dict_import(h, "[]") == -1);
  CHECK(dv_user_dict_import(h, NULL) == -1);
  CHECK(dv_user_dict_import(NULL, "{}") == -1);
  CHECK(dv_get_lang(NULL) == 0);
  /* Even the answer for a missing handle is a text that the caller must free. */
  char* s = dv_stats_json(NULL);
  CHECK(s != NULL && strcmp(s, "{}") == 0);
  dv_string_free(s);
  s = dv_convert_text(NULL, "abc", 0);
  CHECK(s != NULL && strcmp(s, "abc") == 0);
  dv_string_free(s);
  dv_string_free(NULL);
  dv_engine_free(NULL);
  dv_reset(NULL);
  dv_flush(NULL);
  CHECK(dv_save_status(NULL) == DV_SAVED && dv_finish(NULL) == DV_SAVED);
  dv_flush(h);
  CHECK(dv_save_status(h) == DV_SAVED); /* no data folder: nothing to write */
  dv_set_lang(NULL, 1);
  dv_keep_word(h, NULL);
  /* Compares only the first 19 characters, the length of the expected name and version, so a
     suffix may follow. */
  CHECK(strncmp(dv_version(), "drovanel-core 0.1.0", 19) == 0);

  dv_set_lang(h, 1);
  CHECK(dv_get_lang(h) == 1);
  /* An unknown language falls back to 0. It was set to 1 just before, so the change shows. */
  dv_set_lang(h, 7);
  CHECK(dv_get_lang(h) == 0);

  dv_engine_free(h);
  if (failures) {
    fprintf(stderr, "%d check(s) failed\n", failures);
    return 1;
  }
  return 0;
}

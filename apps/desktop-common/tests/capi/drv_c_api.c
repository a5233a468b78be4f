/* The drv_ interface from plain C11: a client that applies every DrvOut,
 * the NULL and invalid-UTF-8 arguments, the reset mode, the store and sync
 * functions and the key classification. */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "drovanel/drv.h"

static int failures = 0;

#define CHECK(cond)                                                            \
  do {                                                                         \
    if (!(cond)) {                                                             \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                              \
    }                                                                          \
  } while (0)

/* A text client: committed text and the marked composition. */
typedef struct Client {
  char committed[1024];
  char marked[256];
} Client;

static void delete_chars(char* s, uint32_t n) {
  size_t len = strlen(s);
  while (n > 0 && len > 0) {
    --len;
    while (len > 0 && ((unsigned char)s[len] & 0xC0) == 0x80) --len;
    --n;
  }
  s[len] = '\0';
}

static void apply(Client* c, DrvOut out, char typed) {
  delete_chars(c->committed, out.del);
  if (out.text) {
    if (out.end) {
      strcat(c->committed, out.text);
      c->marked[0] = '\0';
    } else {
      snprintf(c->marked, sizeof c->marked, "%s", out.text);
    }
  }
  if (!out.eat && typed) {
    size_t n = strlen(c->committed);
    c->committed[n] = typed;
    c->committed[n + 1] = '\0';
  }
}

static void type_text(DrvSession* s, Client* c, const char* keys) {
  for (const char* k = keys; *k; ++k) {
    const uint32_t kind = *k == ' ' ? DRV_KEY_SPACE : DRV_KEY_CHARACTER;
    apply(c, drv_key(s, kind, (uint32_t)(unsigned char)*k, 0, DRV_MODE_AUTO), *k);
  }
}

static char* make_dir(void) {
  const char* tmp = getenv("TMPDIR");
  static char path[512];
  snprintf(path, sizeof path, "%s/drv-c-XXXXXX", tmp && *tmp ? tmp : "/tmp");
  return mkdtemp(path);
}

int main(void) {
  char* dir = make_dir();
  CHECK(dir != NULL);
  char cleanup[600];
  snprintf(cleanup, sizeof cleanup, "rm -rf '%s'", dir);

  DrvSession* s = drv_session_new("c-test", dir, NULL);
  CHECK(s != NULL);
  Client c = {{0}, {0}};
  type_text(s, &c, "dkssudgktpdy");
  CHECK(strcmp(c.marked, "안녕하세요") == 0);
  CHECK(drv_composing(s));
  type_text(s, &c, " ");
  CHECK(strcmp(c.committed, "안녕하세요 ") == 0);
  CHECK(c.marked[0] == '\0');
  CHECK(!drv_composing(s));

  /* NULL sessions and strings. */
  DrvOut z = drv_key(NULL, DRV_KEY_CHARACTER, 'a', 0, DRV_MODE_AUTO);
  CHECK(z.del == 0 && z.text == NULL && z.eat == 0 && z.end == 0 && z.lang == 0 && z.flags == 0);
  z = drv_finish(NULL);
  CHECK(z.text == NULL && z.eat == 0);
  CHECK(!drv_composing(NULL));
  CHECK(drv_lang(NULL) == 0);
  CHECK(!drv_auto_on(NULL));
  CHECK(drv_convert(NULL, "dkssud", DRV_CONVERT_DECIDE) == NULL);
  CHECK(drv_convert(s, NULL, DRV_CONVERT_DECIDE) == NULL);
  CHECK(drv_convert(s, "\xff\xfe", DRV_CONVERT_DECIDE) == NULL);
  CHECK(drv_preview(NULL, DRV_CONVERT_DECIDE) == NULL);
  CHECK(drv_preview("\xc3\x28", DRV_CONVERT_DECIDE) == NULL);
  drv_context(NULL, "x");
  drv_context(s, NULL);
  drv_context(s, "\xe0\x80\x80");
  drv_set_lang(NULL, 1);
  drv_poll(NULL);
  drv_flush(NULL);
  drv_try_flush(NULL);
  drv_terminated(NULL);
  drv_set_auto(NULL, false);
  drv_string_free(NULL);
  drv_session_free(NULL);

  /* Invalid UTF-8 names and directories count as absent. */
  DrvSession* bad = drv_session_new("\xff", "\xff", "\xff");
  CHECK(bad != NULL);
  CHECK(drv_auto_on(bad));
  drv_session_free(bad);

  /* A surrogate is ignored. */
  uint8_t lang = drv_lang(s);
  DrvOut o = drv_key(s, DRV_KEY_CHARACTER, 0xD800, 0, DRV_MODE_AUTO);
  CHECK(o.eat == 0 && o.text == NULL && o.lang == lang);

  /* Heap texts. */
  char* p = drv_preview("dkssud", DRV_CONVERT_TO_KOREAN);
  CHECK(p && strcmp(p, "안녕") == 0);
  drv_string_free(p);
  p = drv_convert(s, "dkssud", DRV_CONVERT_TO_KOREAN);
  CHECK(p && strcmp(p, "안녕") == 0);
  drv_string_free(p);

  /* Mode 2 resets, the toggle included, and toggles nothing. */
  type_text(s, &c, "dkssud");
  CHECK(drv_composing(s));
  lang = drv_lang(s);
  o = drv_key(s, DRV_KEY_TOGGLE, 0, 0, DRV_MODE_RESET);
  CHECK(o.eat == 0 && o.text == NULL && o.lang == lang);
  CHECK(drv_lang(s) == lang);
  CHECK(!drv_composing(s));

  drv_set_lang(s, DRV_LANG_KOREAN);
  CHECK(drv_lang(s) == DRV_LANG_KOREAN);
  drv_set_lang(s, 7);
  CHECK(drv_lang(s) == DRV_LANG_ENGLISH);

  /* Key classification. */
  int code = -1;
  CHECK(drv_classify_ibus(s, 'a', 30, 1, &code) == DRV_KEY_CHARACTER && code == 'A');
  CHECK(drv_classify_ibus(s, 0xFF31, 0, 0, &code) == DRV_KEY_TOGGLE && code == 0);
  CHECK(drv_classify_vk(s, 'Q', DRV_MOD_SHIFT, &code) == DRV_KEY_CHARACTER && code == 'Q');
  CHECK(drv_classify_vk(s, 13, 0, NULL) == DRV_KEY_ENTER);
  CHECK(drv_classify_vk(s, 18, DRV_VK_EXTENDED, &code) == DRV_KEY_IGNORED && code == 0);
  code = 5;
  CHECK(drv_classify_ibus(NULL, 'a', 30, 0, &code) == DRV_KEY_IGNORED && code == 5);
  CHECK(drv_classify_vk(NULL, 'A', 0, &code) == DRV_KEY_IGNORED && code == 5);

  drv_session_free(s);

  /* The store and sync functions. */
  CHECK(drv_store_dict(dir, "keep", " hello ") == 1);
  CHECK(drv_store_dict(dir, "delete", "hello") == 0);
  CHECK(drv_store_dict(dir, NULL, "hello") == 0);
  CHECK(drv_store_import(dir, "[]") == DRV_STORE_BAD_INPUT);
  CHECK(drv_store_import(dir, "{\"force\":[\"abc\"]}") == 1);
  p = drv_store_json(dir, "dict");
  CHECK(p && strstr(p, "\"keep\":[\"hello\"]") && strstr(p, "\"force\":[\"abc\"]"));
  drv_string_free(p);
  CHECK(drv_store_json(dir, "Dir") == NULL);
  p = drv_store_json(dir, "version");
  CHECK(p && strstr(p, "{\"desktop\":\"0.1.1\",\"core\":\"") == p);
  drv_string_free(p);
  CHECK(drv_store_reset_stats(dir) == 1);
  CHECK(drv_store_set_settings(dir, "{\"theme\":2}") == 1);
  char* changes = drv_sync_changes(dir, NULL, 1000, NULL);
  CHECK(changes && strstr(changes, "\"hello\":1000") && strstr(changes, "\"base\":{"));
  drv_string_free(changes);
  CHECK(drv_sync_apply(dir, "{\"words\":{\"keep\":{\"hello\":-2000}}}", NULL) == 1);
  CHECK(drv_sync_apply(dir, NULL, NULL) == DRV_STORE_BAD_INPUT);
  CHECK(drv_sync_apply(dir, "{\"settings\":{\"theme\":{\"v\":\"light\"}}}", "x") == 1);
  p = drv_store_json(dir, "settings");
  CHECK(p && strstr(p, "\"theme\": 1"));
  drv_string_free(p);

  if (system(cleanup) != 0) ++failures;
  return failures == 0 ? 0 : 1;
}

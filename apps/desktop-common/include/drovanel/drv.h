/* Drovanel desktop session library: C interface.
 *
 * One typing session per input client, one thread at a time per session.
 * Texts are NUL-terminated UTF-8; a string that is not valid UTF-8 counts as
 * absent. DrvOut.text belongs to the session and stays valid until the next
 * drv_key or drv_finish on it that returns text, or drv_session_free. Heap
 * texts of drv_convert and drv_preview belong to the caller and are released
 * with drv_string_free. A DrvSession goes to drv_ functions only: it is not
 * an engine handle of dv.h. */
#ifndef DROVANEL_DRV_H
#define DROVANEL_DRV_H

#include <stdbool.h>
#include <stdint.h>

#if defined(__GNUC__)
#define DRV_API __attribute__((visibility("default")))
#else
#define DRV_API
#endif

#ifdef __cplusplus
#define DRV_NOEXCEPT noexcept
extern "C" {
#else
#define DRV_NOEXCEPT
#endif

typedef struct DrvSession DrvSession;

typedef struct DrvOut {
  uint32_t del;     /* characters (scalar values) to delete before the composition */
  const char *text; /* end 0: the new composition; end 1: the text to commit;
                       NULL: the composition is unchanged */
  uint8_t eat;      /* 1: the key was consumed; 0: the client handles it */
  uint8_t end;      /* 1: the composition ended */
  uint8_t lang;     /* DRV_LANG_ENGLISH or DRV_LANG_KOREAN after the call */
  uint8_t flags;    /* DRV_FLAG_ bits of the engine's edit */
} DrvOut;

/* Key kinds of drv_key. */
typedef enum drv_key_kind {
  DRV_KEY_CHARACTER = 0, /* code: a Unicode scalar value */
  DRV_KEY_SPACE = 1,
  DRV_KEY_ENTER = 2,
  DRV_KEY_TAB = 3,
  DRV_KEY_BACKSPACE = 4,
  DRV_KEY_TOGGLE = 5,     /* the language key */
  DRV_KEY_NAVIGATION = 6, /* arrows, Home, End, page keys, mouse moves */
  DRV_KEY_SHORTCUT = 7,   /* a key with command or control */
  DRV_KEY_CONVERT = 8,    /* the convert hotkey */
  DRV_KEY_IGNORED = 255
} drv_key_kind;

/* Modifier bits of drv_key; only shift and caps lock are read. */
enum {
  DRV_MOD_SHIFT = 1,
  DRV_MOD_CAPS_LOCK = 2,
  DRV_MOD_CONTROL = 4,
  DRV_MOD_OPTION = 8,
  DRV_MOD_COMMAND = 16
};

/* Modes of drv_key. */
enum {
  DRV_MODE_AUTO = 0,   /* the engine decides each word */
  DRV_MODE_MANUAL = 1, /* the word stays in the language chosen by hand */
  DRV_MODE_RESET = 2   /* the session starts afresh; the key is not typed */
};

enum { DRV_LANG_ENGLISH = 0, DRV_LANG_KOREAN = 1 };

/* Event bits of DrvOut.flags; 2 and 4 mean the user dictionary changed. */
enum { DRV_FLAG_REWROTE = 1, DRV_FLAG_UNDO_COUNTED = 2, DRV_FLAG_LEARNED = 4 };

/* Conversion modes of drv_convert and drv_preview. */
enum { DRV_CONVERT_DECIDE = 0, DRV_CONVERT_TO_KOREAN = 1, DRV_CONVERT_TO_ENGLISH = 2 };

/* Lifecycle. Each argument may be NULL; data_dir NULL or empty: the data
 * directory of the environment. Never returns NULL. drv_session_free writes
 * the statistics and the dictionary first, waiting at most 2 s for the lock. */
DRV_API DrvSession *drv_session_new(const char *app_id, const char *data_dir,
                                    const char *pack_dir) DRV_NOEXCEPT;
DRV_API void drv_session_free(DrvSession *s) DRV_NOEXCEPT;

/* Keys. A NULL session gives a zeroed DrvOut. */
DRV_API DrvOut drv_key(DrvSession *s, uint32_t kind, uint32_t code, uint32_t mods,
                       int32_t mode) DRV_NOEXCEPT;
DRV_API DrvOut drv_finish(DrvSession *s) DRV_NOEXCEPT;
DRV_API bool drv_composing(DrvSession *s) DRV_NOEXCEPT;
DRV_API void drv_context(DrvSession *s, const char *text_before_caret) DRV_NOEXCEPT;
DRV_API void drv_terminated(DrvSession *s) DRV_NOEXCEPT;

/* Whole-text conversion; NULL for a NULL session or text. */
DRV_API char *drv_convert(DrvSession *s, const char *text, uint8_t mode) DRV_NOEXCEPT;
DRV_API char *drv_preview(const char *text, uint8_t mode) DRV_NOEXCEPT;
DRV_API void drv_string_free(char *text) DRV_NOEXCEPT;

/* Language. */
DRV_API uint8_t drv_lang(DrvSession *s) DRV_NOEXCEPT;
DRV_API void drv_set_lang(DrvSession *s, uint8_t lang) DRV_NOEXCEPT;

/* Data files. drv_flush waits at most 2 s for the lock and leaves the rest
 * pending; drv_try_flush and drv_poll never wait. */
DRV_API void drv_poll(DrvSession *s) DRV_NOEXCEPT;
DRV_API void drv_flush(DrvSession *s) DRV_NOEXCEPT;
DRV_API void drv_try_flush(DrvSession *s) DRV_NOEXCEPT;

/* The per-application switch; a change that cannot be written at once is
 * kept and written at a later poll. */
DRV_API bool drv_auto_on(DrvSession *s) DRV_NOEXCEPT;
DRV_API void drv_set_auto(DrvSession *s, bool on) DRV_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* DROVANEL_DRV_H */

/* Drovanel desktop session library: C interface.
 *
 * One typing session per input client, one thread at a time per session.
 * Texts are NUL-terminated UTF-8; a string that is not valid UTF-8 counts as
 * absent. DrvOut.text belongs to the session and stays valid until the next
 * drv_key or drv_finish on it that returns text, or drv_session_free. Heap
 * texts (drv_convert, drv_preview, drv_store_json, drv_sync_changes) belong
 * to the caller and are released with drv_string_free. A DrvSession goes to drv_ functions only: it
 * is not an engine handle of dv.h. */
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
  const char* text; /* end 0: the new composition; end 1: the text to commit;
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
DRV_API DrvSession* drv_session_new(const char* app_id, const char* data_dir,
                                    const char* pack_dir) DRV_NOEXCEPT;
DRV_API void drv_session_free(DrvSession* s) DRV_NOEXCEPT;

/* Keys. A NULL session gives a zeroed DrvOut. */
DRV_API DrvOut drv_key(DrvSession* s, uint32_t kind, uint32_t code, uint32_t mods,
                       int32_t mode) DRV_NOEXCEPT;
DRV_API DrvOut drv_finish(DrvSession* s) DRV_NOEXCEPT;
DRV_API bool drv_composing(DrvSession* s) DRV_NOEXCEPT;
DRV_API void drv_context(DrvSession* s, const char* text_before_caret) DRV_NOEXCEPT;
DRV_API void drv_terminated(DrvSession* s) DRV_NOEXCEPT;

/* Whole-text conversion; NULL for a NULL session or text. */
DRV_API char* drv_convert(DrvSession* s, const char* text, uint8_t mode) DRV_NOEXCEPT;
DRV_API char* drv_preview(const char* text, uint8_t mode) DRV_NOEXCEPT;
DRV_API void drv_string_free(char* text) DRV_NOEXCEPT;

/* Language. */
DRV_API uint8_t drv_lang(DrvSession* s) DRV_NOEXCEPT;
DRV_API void drv_set_lang(DrvSession* s, uint8_t lang) DRV_NOEXCEPT;

/* Data files. drv_flush waits at most 2 s for the lock and leaves the rest
 * pending; drv_try_flush and drv_poll never wait. */
DRV_API void drv_poll(DrvSession* s) DRV_NOEXCEPT;
DRV_API void drv_flush(DrvSession* s) DRV_NOEXCEPT;
DRV_API void drv_try_flush(DrvSession* s) DRV_NOEXCEPT;

/* The per-application switch; a change that cannot be written at once is
 * kept and written at a later poll. */
DRV_API bool drv_auto_on(DrvSession* s) DRV_NOEXCEPT;
DRV_API void drv_set_auto(DrvSession* s, bool on) DRV_NOEXCEPT;

/* The data directory without a session. dir NULL or empty: the data
 * directory of the environment; otherwise it is made when missing. Writers
 * wait at most 2 s for the lock and write nothing without it. */

/* Edits the user dictionary: op "keep", "force" or "forget" on a word of at
 * most 64 characters (trimmed). 1 when user_dict.json was written; 0 for bad
 * arguments, an unreadable user_dict.json (kept as it is), no lock or a
 * failed write. */
DRV_API uint8_t drv_store_dict(const char* dir, const char* op, const char* word) DRV_NOEXCEPT;

/* Status codes of drv_store_import and drv_sync_apply. */
enum {
  DRV_STORE_BAD_INPUT = -1,   /* the text is absent or no JSON object */
  DRV_STORE_NOT_WRITTEN = -2, /* no lock, an unreadable file or a failed write */
  DRV_STORE_TOO_LARGE = -3    /* the text is above 64 MiB; nothing was read */
};

/* Adds the lists of a JSON object to the user dictionary; the count of
 * entries taken, or a DRV_STORE_ code. */
DRV_API int32_t drv_store_import(const char* dir, const char* json) DRV_NOEXCEPT;

/* A file of the data directory as JSON, what one of "dir", "dict", "apps",
 * "pack" (also searching DROVANEL_PACK_DIR), "stats", "version",
 * "settings"; NULL for any other name. */
DRV_API char* drv_store_json(const char* dir, const char* what) DRV_NOEXCEPT;

/* Zero statistics since now; 1 when stats.json was written. */
DRV_API uint8_t drv_store_reset_stats(const char* dir) DRV_NOEXCEPT;

/* Replaces the desktop keys of settings.json by those of json (leniently
 * read; other keys of json are dropped, other keys of the file kept); 1 when
 * written. */
DRV_API uint8_t drv_store_set_settings(const char* dir, const char* json) DRV_NOEXCEPT;

/* Account sync. drv_sync_changes gives {"changes": <document to post>,
 * "base": <snapshot>} for the previous merged document (may be NULL) at now
 * (milliseconds since 1970), reading server (may be NULL) on a first sync;
 * NULL when the data directory's files cannot be read. drv_sync_apply merges
 * the server's reply doc into the files, judged against base (the snapshot
 * of drv_sync_changes; NULL or no object: without one). The number of
 * changes, or a DRV_STORE_ code: on DRV_STORE_NOT_WRITTEN the files did not
 * take the document and it must not become the next previous document. */
DRV_API char* drv_sync_changes(const char* dir, const char* previous, int64_t now,
                               const char* server) DRV_NOEXCEPT;
DRV_API int32_t drv_sync_apply(const char* dir, const char* doc, const char* base) DRV_NOEXCEPT;

/* Key classification for other front ends: the kind for drv_key, with the
 * character (kind DRV_KEY_CHARACTER, else 0) stored through code when it is
 * not NULL. Keys not for the engine give DRV_KEY_IGNORED. Printable keys are
 * read by their position on a US keyboard; the session's toggle_key and
 * convert_hotkey settings apply. A NULL session gives DRV_KEY_IGNORED and
 * leaves code untouched. */

/* An IBus key event: X keysym, Linux input key code, IBus modifier state. */
DRV_API uint8_t drv_classify_ibus(DrvSession* s, uint32_t keysym, uint32_t keycode, uint32_t state,
                                  int* code) DRV_NOEXCEPT;

/* The extended-key bit of drv_classify_vk's flags, beside the DRV_MOD_ bits. */
enum { DRV_VK_EXTENDED = 32 };

/* The DRV_MOD_ bits of an IBus modifier state: shift, caps lock, control,
 * alt, and DRV_MOD_COMMAND for super, hyper or meta. */
DRV_API uint32_t drv_ibus_mods(uint32_t state) DRV_NOEXCEPT;

/* A Windows virtual key with DRV_MOD_ bits and DRV_VK_EXTENDED. */
DRV_API uint8_t drv_classify_vk(DrvSession* s, uint32_t vk, uint32_t flags, int* code) DRV_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* DROVANEL_DRV_H */

/* Drovanel engine library: C interface.
 *
 * One engine per handle, one thread at a time per handle. Texts are
 * NUL-terminated UTF-8. Heap texts returned by dv_convert_text and the JSON
 * functions belong to the caller and are released with dv_string_free.
 * DVEdit.insert belongs to the engine and stays valid until the next
 * dv_key, dv_settle, dv_toggle or dv_undo on the same handle. */
#ifndef DROVANEL_DV_H
#define DROVANEL_DV_H

#include <stdbool.h>
#include <stdint.h>

#if defined(__GNUC__)
#define DV_API __attribute__((visibility("default")))
#else
#define DV_API
#endif

#ifdef __cplusplus
#define DV_NOEXCEPT noexcept
extern "C" {
#else
#define DV_NOEXCEPT
#endif

typedef struct DVEngine DVEngine;

typedef struct DVEdit {
  uint32_t back;      /* characters to delete before the caret first */
  const char* insert; /* text to insert after deleting; never NULL */
  uint8_t pass_key;   /* 1: deliver the pressed key itself afterwards */
  uint8_t is_korean;  /* 1: Korean, 0: English */
  uint8_t composing;  /* 1: the text ends in a syllable still being composed */
  uint8_t flags;      /* 1 earlier word rewritten, 2 undo counted, 4 word learned */
} DVEdit;

/* Key flags of dv_key. */
enum {
  DV_KEY_SHIFT = 1,
  DV_KEY_CAPS_LOCK = 2,
  DV_KEY_SECURE_FIELD = 4,
  DV_KEY_NO_AUTO_SWITCH = 8,
  DV_KEY_AUTO_SHIFT = 16,
  DV_KEY_NO_LEARN = 32
};

/* Languages of dv_get_lang and dv_set_lang, and of DVEdit.is_korean. */
enum { DV_LANG_ENGLISH = 0, DV_LANG_KOREAN = 1 };

/* Modes of dv_convert_text. */
enum { DV_CONVERT_AS_TYPED = 0, DV_CONVERT_TO_KOREAN = 1, DV_CONVERT_TO_ENGLISH = 2 };

/* DVEdit.flags. */
enum { DV_EDIT_REWROTE_EARLIER = 1, DV_EDIT_UNDO_COUNTED = 2, DV_EDIT_LEARNED = 4 };

/* Refusals of dv_load_pack and dv_load_rules. */
enum {
  DV_LOAD_UNREADABLE = -1,
  DV_LOAD_MALFORMED = -2,
  DV_LOAD_BAD_SIGNATURE = -3,
  DV_LOAD_NEEDS_NEWER_ENGINE = -4,
  DV_LOAD_BAD_PAYLOAD = -5,
  DV_LOAD_BAD_FORMAT_VERSION = -6,
  DV_LOAD_NO_ENGINE = -7
};

/* Results of dv_save_status and dv_finish. A change not written stays in
 * memory and is retried at every later flush and at exit. */
enum {
  DV_SAVED = 0,            /* every change is on disk */
  DV_SAVE_PENDING = 1,     /* not yet written: the data folder's lock was busy */
  DV_SAVE_UNREADABLE = 2,  /* user_dict.json exists but cannot be read; left alone */
  DV_SAVE_FAILED = 3,      /* the file could not be written */
  DV_SAVE_NO_FOLDER = 4,   /* the data folder is no folder of this user, or its name is not UTF-8 */
  DV_SAVE_LOCK_REFUSED = 5 /* .lock is a link, folder or FIFO, or another user's */
};

/* Lifecycle. data_dir NULL, empty or not UTF-8: nothing is read or written
 * (a name that is not UTF-8 makes the save status DV_SAVE_NO_FOLDER).
 * dv_engine_free runs the exit flush when something is unwritten. */
DV_API DVEngine* dv_engine_new(const char* data_dir) DV_NOEXCEPT;
DV_API void dv_engine_free(DVEngine* h) DV_NOEXCEPT;
DV_API void dv_flush(DVEngine* h) DV_NOEXCEPT;
/* Whether the last flush or word operation got everything to disk; DV_SAVED
 * for a NULL handle. */
DV_API int32_t dv_save_status(DVEngine* h) DV_NOEXCEPT;
/* The exit flush: waits up to a minute for the lock; the resulting status. */
DV_API int32_t dv_finish(DVEngine* h) DV_NOEXCEPT;
DV_API const char* dv_version(void) DV_NOEXCEPT;

/* Keys and language. */
DV_API DVEdit dv_key(DVEngine* h, uint32_t codepoint, uint32_t flags) DV_NOEXCEPT;
DV_API DVEdit dv_settle(DVEngine* h) DV_NOEXCEPT;
DV_API DVEdit dv_toggle(DVEngine* h, bool is_double) DV_NOEXCEPT;
DV_API DVEdit dv_undo(DVEngine* h) DV_NOEXCEPT;
DV_API void dv_reset(DVEngine* h) DV_NOEXCEPT;
DV_API uint8_t dv_get_lang(DVEngine* h) DV_NOEXCEPT;
DV_API void dv_set_lang(DVEngine* h, uint8_t lang) DV_NOEXCEPT;
DV_API void dv_set_context(DVEngine* h, const char* text) DV_NOEXCEPT;
DV_API char* dv_convert_text(DVEngine* h, const char* text, uint8_t mode) DV_NOEXCEPT;

/* User dictionary. */
DV_API void dv_keep_word(DVEngine* h, const char* word) DV_NOEXCEPT;
DV_API void dv_force_word(DVEngine* h, const char* word) DV_NOEXCEPT;
DV_API void dv_forget_word(DVEngine* h, const char* word) DV_NOEXCEPT;
/* dv_user_dict_import: the count of entries taken, or one of these. */
enum { DV_IMPORT_NOT_JSON = -1, DV_IMPORT_TOO_LARGE = -2 /* above 64 MiB */ };
DV_API int32_t dv_user_dict_import(DVEngine* h, const char* json) DV_NOEXCEPT;
DV_API char* dv_user_dict_json(DVEngine* h) DV_NOEXCEPT;

/* Reports (JSON texts; "{}" for a NULL handle). */
DV_API char* dv_stats_json(DVEngine* h) DV_NOEXCEPT;
DV_API char* dv_pack_info_json(DVEngine* h) DV_NOEXCEPT;
DV_API char* dv_preview_json(DVEngine* h) DV_NOEXCEPT;
DV_API void dv_string_free(char* text) DV_NOEXCEPT;

/* Packs and rules: positive version on success, else -1..-7. */
DV_API int32_t dv_load_pack(DVEngine* h, const char* path) DV_NOEXCEPT;
DV_API int32_t dv_load_rules(DVEngine* h, const char* path) DV_NOEXCEPT;

/* Key sounds: mono 32-bit float samples at 44100 Hz. dv_sound_render writes
 * the frames of one variant and returns their count, 0 when the kind has no
 * sound, DV_SOUND_BAD_RECIPE or DV_SOUND_NO_ROOM. Kinds: 0 press, 1 wide key,
 * 2 release. tuning and material may be NULL. */
enum { DV_SOUND_BAD_RECIPE = -1, DV_SOUND_NO_ROOM = -2 };
DV_API int32_t dv_sound_render(const char* recipe, uint8_t kind, uint32_t variant,
                               const char* tuning, const char* material, float* out,
                               uint32_t capacity) DV_NOEXCEPT;
DV_API uint32_t dv_sound_max_frames(void) DV_NOEXCEPT;
DV_API uint32_t dv_sound_version(void) DV_NOEXCEPT;

/* Voice mixer. Control calls from any thread; one audio thread calls
 * dv_mixer_render or dv_mixer_render_interleaved, which never lock or
 * allocate. Rows: 0 press, 1 wide key, 2 release (any other value). A bank
 * is built with the bank_ calls and takes effect with dv_mixer_bank_commit,
 * which returns 0, or DV_MIXER_FAILED when refused (too many banks or
 * commands waiting for a render; the pending bank is kept). The adders
 * return a count or DV_MIXER_FAILED. dv_mixer_free must not overlap a
 * render. */
enum { DV_MIXER_FAILED = -1 };
typedef struct DVMixer DVMixer;
DV_API DVMixer* dv_mixer_new(uint32_t sample_rate) DV_NOEXCEPT;
DV_API void dv_mixer_free(DVMixer* m) DV_NOEXCEPT;
DV_API int32_t dv_mixer_bank_add_recipe(DVMixer* m, const char* recipe, const char* tune,
                                        const char* material) DV_NOEXCEPT;
DV_API int32_t dv_mixer_bank_add_wav(DVMixer* m, uint8_t row, const uint8_t* bytes,
                                     uint32_t len) DV_NOEXCEPT;
DV_API void dv_mixer_bank_voices(DVMixer* m, uint32_t polyphony) DV_NOEXCEPT;
DV_API void dv_mixer_bank_clear(DVMixer* m) DV_NOEXCEPT;
DV_API int32_t dv_mixer_bank_commit(DVMixer* m) DV_NOEXCEPT;
DV_API uint32_t dv_mixer_bank_count(DVMixer* m, uint8_t row) DV_NOEXCEPT;
DV_API void dv_mixer_play(DVMixer* m, uint8_t row, int32_t exclusive, float pan,
                          float pitch) DV_NOEXCEPT;
DV_API void dv_mixer_stop(DVMixer* m) DV_NOEXCEPT;
DV_API void dv_mixer_set_volume(DVMixer* m, float volume) DV_NOEXCEPT;
DV_API uint32_t dv_mixer_render(DVMixer* m, float* left, float* right, uint32_t frames) DV_NOEXCEPT;
DV_API uint32_t dv_mixer_render_interleaved(DVMixer* m, float* frames_lr,
                                            uint32_t frames) DV_NOEXCEPT;
DV_API uint32_t dv_mixer_voices(DVMixer* m) DV_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* DROVANEL_DV_H */

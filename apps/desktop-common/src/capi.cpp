// The drv_ functions: argument checks and conversions over Session, nothing more.
#include "capi.h"

#include <memory>
#include <optional>
#include <string>

#include "drovanel/dv.h"
#include "engine/engine.h"
#include "ffi/ffi.h"
#include "keymap.h"

using drovanel_desktop::session::Session;

// Owns the Session behind the opaque C handle. The drv_ functions test the handle but not this
// pointer, so it must never be null; drv_session_new fills it when it makes the handle.
struct DrvSession {
  std::unique_ptr<Session> session;
};

namespace drovanel_desktop::capi {

DrvOut to_c(const session::Result& r) {
  // No text is copied: the pointer borrows the characters r.text refers to, lasts only as long as
  // they do, and must not go to drv_string_free. An absent text becomes null, which is distinct
  // from a present but empty one.
  return DrvOut{r.del,
                r.text ? r.text->c_str() : nullptr,
                r.eat ? uint8_t{1} : uint8_t{0},
                r.end ? uint8_t{1} : uint8_t{0},
                r.lang,
                r.flags};
}

char* out_string(std::string_view text) { return drovanel_core::ffi::out_string(text); }

std::optional<std::string_view> text_of(const char* s) { return drovanel_core::ffi::text_of(s); }

// Null, invalid UTF-8 and an empty string fold into one "not given" case. The copy makes the
// result independent of the caller's buffer.
std::optional<std::string> nonempty(const char* s) {
  const auto v = text_of(s);
  if (!v || v->empty()) return std::nullopt;
  return std::string(*v);
}

store::Store store_at(const char* dir) {
  const auto d = nonempty(dir);
  return d ? store::Store::open_dir(*d) : store::Store::open_default();
}

}  // namespace drovanel_desktop::capi

namespace {

using drovanel_desktop::capi::nonempty;
using drovanel_desktop::capi::out_string;
using drovanel_desktop::capi::text_of;
using drovanel_desktop::capi::to_c;
namespace keymap = drovanel_desktop::keymap;

// Read anew for each key event, so classification follows the settings the session holds at that
// moment.
keymap::Options key_options(const DrvSession* s) {
  const auto& settings = s->session->settings();
  return {settings.toggle_key, settings.convert_hotkey};
}

// Splits a Key for C: the kind is returned and the character goes to code, which may be null.
// Other kinds write 0, so no character of an earlier key stays behind. The key 'a' returns
// kCharacter and stores 97.
std::uint8_t classified(const keymap::Key& k, int* code) {
  if (code) *code = k.kind == keymap::kCharacter ? static_cast<int>(k.code) : 0;
  return k.kind;
}

}  // namespace

extern "C" {

DrvSession* drv_session_new(const char* app_id, const char* data_dir,
                            const char* pack_dir) DRV_NOEXCEPT {
  drovanel_desktop::session::Options o;
  // A null or invalid app_id does not fail the call; the session gets an empty app name.
  o.app = std::string(text_of(app_id).value_or(std::string_view{}));
  o.store = drovanel_desktop::capi::store_at(data_dir);
  if (auto p = nonempty(pack_dir)) o.pack_dirs.push_back(std::move(*p));
  return new DrvSession{std::make_unique<Session>(std::move(o))};
}

void drv_session_free(DrvSession* s) DRV_NOEXCEPT {
  if (!s) return;
  // The flush needs the live session, so it has to come before the delete.
  s->session->flush();
  delete s;
}

DrvOut drv_key(DrvSession* s, uint32_t kind, uint32_t code, uint32_t mods,
               int32_t mode) DRV_NOEXCEPT {
  // A null session answers with a zeroed record: nothing to delete, no text, key not eaten.
  if (!s) return DrvOut{};
  return to_c(s->session->key(kind, code, mods, mode));
}

DrvOut drv_finish(DrvSession* s) DRV_NOEXCEPT {
  if (!s) return DrvOut{};
  return to_c(s->session->finish());
}

bool drv_composing(DrvSession* s) DRV_NOEXCEPT { return s && s->session->composing(); }

void drv_context(DrvSession* s, const char* text_before_caret) DRV_NOEXCEPT {
  if (!s) return;
  // An empty string is passed on as a real context, while null or invalid text leaves the session
  // untouched.
  if (const auto t = text_of(text_before_caret)) s->session->context(*t);
}

void drv_terminated(DrvSession* s) DRV_NOEXCEPT {
  if (s) s->session->terminated();
}

char* drv_convert(DrvSession* s, const char* text, uint8_t mode) DRV_NOEXCEPT {
  if (!s) return nullptr;
  const auto t = text_of(text);
  if (!t) return nullptr;
  return out_string(s->session->convert(*t, mode));
}

char* drv_preview(const char* text, uint8_t mode) DRV_NOEXCEPT {
  const auto t = text_of(text);
  if (!t) return nullptr;
  // An engine made for this one call, so a preview needs no session and changes none.
  const auto engine = drovanel_core::engine::Engine::create(std::nullopt);
  return out_string(engine->convert_text(*t, drovanel_core::engine::convert_mode(mode)));
}

// out_string takes its memory from the core's ffi helper, so the release must go through the
// core's dv_string_free as well.
void drv_string_free(char* text) DRV_NOEXCEPT { dv_string_free(text); }

uint8_t drv_lang(DrvSession* s) DRV_NOEXCEPT { return s ? s->session->lang() : 0; }

void drv_set_lang(DrvSession* s, uint8_t lang) DRV_NOEXCEPT {
  if (s) s->session->set_lang(lang);
}

void drv_poll(DrvSession* s) DRV_NOEXCEPT {
  if (s) s->session->poll();
}

void drv_flush(DrvSession* s) DRV_NOEXCEPT {
  if (s) s->session->flush();
}

void drv_try_flush(DrvSession* s) DRV_NOEXCEPT {
  if (s) s->session->try_flush();
}

bool drv_auto_on(DrvSession* s) DRV_NOEXCEPT { return s && s->session->auto_on(); }

void drv_set_auto(DrvSession* s, bool on) DRV_NOEXCEPT {
  if (s) s->session->set_auto(on);
}

uint8_t drv_classify_ibus(DrvSession* s, uint32_t keysym, uint32_t keycode, uint32_t state,
                          int* code) DRV_NOEXCEPT {
  // On this path code is not written, so a caller should read it only when the returned kind is
  // kCharacter.
  if (!s) return keymap::kIgnored;
  return classified(keymap::classify_ibus(keysym, keycode, state, key_options(s)), code);
}

uint32_t drv_ibus_mods(uint32_t state) DRV_NOEXCEPT { return keymap::ibus_mods(state); }

uint8_t drv_classify_vk(DrvSession* s, uint32_t vk, uint32_t flags, int* code) DRV_NOEXCEPT {
  if (!s) return keymap::kIgnored;
  return classified(keymap::classify_vk(vk, flags, key_options(s)), code);
}

}  // extern "C"

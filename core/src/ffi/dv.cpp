// The dv_ functions: argument checks and conversions over Engine, nothing more.
#include "drovanel/dv.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "drovanel/base/json.h"
#include "drovanel/base/utf8.h"
#include "engine/engine.h"
#include "ffi/ffi.h"
#include "signed/pack.h"

using drovanel_core::engine::ConvertMode;
using drovanel_core::engine::Edit;
using drovanel_core::engine::Engine;
using drovanel_core::engine::Lang;

namespace engine = drovanel_core::engine;
namespace pack = drovanel_core::pack;

// The C interface's constants are the engine's own codes.
static_assert(DV_LANG_ENGLISH == static_cast<int>(Lang::English));
static_assert(DV_LANG_KOREAN == static_cast<int>(Lang::Korean));
static_assert(DV_CONVERT_AS_TYPED == static_cast<int>(ConvertMode::AsTyped));
static_assert(DV_CONVERT_TO_KOREAN == static_cast<int>(ConvertMode::ToKorean));
static_assert(DV_CONVERT_TO_ENGLISH == static_cast<int>(ConvertMode::ToEnglish));
static_assert(engine::convert_mode(DV_CONVERT_TO_KOREAN) == ConvertMode::ToKorean &&
              engine::convert_mode(DV_CONVERT_TO_ENGLISH) == ConvertMode::ToEnglish &&
              engine::convert_mode(DV_CONVERT_AS_TYPED) == ConvertMode::AsTyped);
static_assert(engine::code(Lang::Korean) == DV_LANG_KOREAN);
static_assert(DV_IMPORT_TOO_LARGE == -2 && engine::kMaxImportSize == 64u << 20);
static_assert(DV_SAVED == static_cast<int>(engine::SaveState::Saved));
static_assert(DV_SAVE_PENDING == static_cast<int>(engine::SaveState::Pending));
static_assert(DV_SAVE_UNREADABLE == static_cast<int>(engine::SaveState::Unreadable));
static_assert(DV_SAVE_FAILED == static_cast<int>(engine::SaveState::Failed));
static_assert(DV_SAVE_NO_FOLDER == static_cast<int>(engine::SaveState::NoFolder));
static_assert(DV_SAVE_LOCK_REFUSED == static_cast<int>(engine::SaveState::LockRefused));
static_assert(DV_EDIT_REWROTE_EARLIER == engine::kRewrote);
static_assert(DV_EDIT_UNDO_COUNTED == engine::kUndoCounted);
static_assert(DV_EDIT_LEARNED == engine::kLearned);
static_assert(DV_KEY_SHIFT == engine::kKeyShift);
static_assert(DV_KEY_CAPS_LOCK == engine::kKeyCapsLock);
static_assert(DV_KEY_SECURE_FIELD == engine::kKeySecure);
static_assert(DV_KEY_NO_AUTO_SWITCH == engine::kKeyNoAuto);
static_assert(DV_KEY_AUTO_SHIFT == engine::kKeyAutoShift);
static_assert(DV_KEY_NO_LEARN == engine::kKeyNoLearn);
static_assert(DV_LOAD_UNREADABLE == static_cast<int>(pack::Refusal::Unreadable));
static_assert(DV_LOAD_MALFORMED == static_cast<int>(pack::Refusal::Malformed));
static_assert(DV_LOAD_BAD_SIGNATURE == static_cast<int>(pack::Refusal::BadSignature));
static_assert(DV_LOAD_NEEDS_NEWER_ENGINE == static_cast<int>(pack::Refusal::NeedsNewerEngine));
static_assert(DV_LOAD_BAD_PAYLOAD == static_cast<int>(pack::Refusal::BadPayload));
static_assert(DV_LOAD_BAD_FORMAT_VERSION == static_cast<int>(pack::Refusal::BadFormatVersion));

struct DVEngine {
  std::unique_ptr<Engine> engine;
  std::string out;       // the NUL-terminated text of the last edit
  bool bad_dir = false;  // a data folder was named, but not in UTF-8
};

namespace drovanel_core::ffi {

char* out_string(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (const char c : text) {
    if (c != '\0') clean.push_back(c);
  }
  if (clean.find('\0') != std::string::npos) clean.clear();
  char* p = static_cast<char*>(std::malloc(clean.size() + 1));
  if (!p) std::abort();
  std::memcpy(p, clean.data(), clean.size());
  p[clean.size()] = '\0';
  return p;
}

std::optional<std::string_view> text_of(const char* s) {
  if (!s) return std::nullopt;
  const std::string_view v(s);
  if (!drovanel_core::base::utf8::valid(v)) return std::nullopt;
  return v;
}

}  // namespace drovanel_core::ffi

namespace {

constexpr char kEmpty[] = "";

DVEdit neutral() { return DVEdit{0, kEmpty, 1, 0, 0, 0}; }

using drovanel_core::ffi::text_of;

DVEdit wrap(DVEngine* h, const Edit& e) {
  h->out.clear();
  for (const char c : e.text) {
    if (c != '\0') h->out.push_back(c);
  }
  return DVEdit{e.back, h->out.c_str(), e.pass, e.korean, e.composing, e.flags};
}

char* heap(std::string_view text) { return drovanel_core::ffi::out_string(text); }

}  // namespace

extern "C" {

DVEngine* dv_engine_new(const char* data_dir) DV_NOEXCEPT {
  std::optional<std::string> dir;
  if (const auto d = text_of(data_dir); d && !d->empty()) dir = std::string(*d);
  auto* h = new DVEngine;
  h->bad_dir = data_dir && !text_of(data_dir);
  h->engine = Engine::create(std::move(dir));
  h->out.reserve(64);
  return h;
}

void dv_engine_free(DVEngine* h) DV_NOEXCEPT { delete h; }

void dv_flush(DVEngine* h) DV_NOEXCEPT {
  if (h) h->engine->flush();
}

int32_t dv_save_status(DVEngine* h) DV_NOEXCEPT {
  if (!h) return DV_SAVED;
  return h->bad_dir ? DV_SAVE_NO_FOLDER : static_cast<int32_t>(h->engine->save_state());
}

int32_t dv_finish(DVEngine* h) DV_NOEXCEPT {
  if (!h) return DV_SAVED;
  return h->bad_dir ? DV_SAVE_NO_FOLDER : static_cast<int32_t>(h->engine->finish());
}

const char* dv_version(void) DV_NOEXCEPT {
  static const std::string version = "drovanel-core 0.1.0 (contract v1.4; decision 20261212.2)";
  return version.c_str();
}

DVEdit dv_key(DVEngine* h, uint32_t codepoint, uint32_t flags) DV_NOEXCEPT {
  if (!h) return neutral();
  return wrap(h, h->engine->key_ref(codepoint, flags));
}

DVEdit dv_settle(DVEngine* h) DV_NOEXCEPT {
  if (!h) return neutral();
  return wrap(h, h->engine->settle_ref());
}

DVEdit dv_toggle(DVEngine* h, bool is_double) DV_NOEXCEPT {
  if (!h) return neutral();
  return wrap(h, h->engine->toggle_ref(is_double));
}

DVEdit dv_undo(DVEngine* h) DV_NOEXCEPT {
  if (!h) return neutral();
  return wrap(h, h->engine->undo());
}

void dv_reset(DVEngine* h) DV_NOEXCEPT {
  if (h) h->engine->reset();
}

uint8_t dv_get_lang(DVEngine* h) DV_NOEXCEPT {
  return h ? static_cast<uint8_t>(h->engine->language()) : uint8_t{DV_LANG_ENGLISH};
}

void dv_set_lang(DVEngine* h, uint8_t lang) DV_NOEXCEPT {
  if (!h) return;
  h->engine->set_language(lang == DV_LANG_KOREAN ? Lang::Korean : Lang::English);
}

void dv_set_context(DVEngine* h, const char* text) DV_NOEXCEPT {
  if (!h) return;
  h->engine->set_context(text_of(text).value_or(std::string_view{}));
}

char* dv_convert_text(DVEngine* h, const char* text, uint8_t mode) DV_NOEXCEPT {
  const std::string_view t = text_of(text).value_or(std::string_view{});
  if (!h) return heap(t);
  return heap(h->engine->convert_text(t, engine::convert_mode(mode)));
}

void dv_keep_word(DVEngine* h, const char* word) DV_NOEXCEPT {
  if (!h) return;
  if (const auto w = text_of(word)) h->engine->keep_word(*w);
}

void dv_force_word(DVEngine* h, const char* word) DV_NOEXCEPT {
  if (!h) return;
  if (const auto w = text_of(word)) h->engine->force_word(*w);
}

void dv_forget_word(DVEngine* h, const char* word) DV_NOEXCEPT {
  if (!h) return;
  if (const auto w = text_of(word)) h->engine->forget_word(*w);
}

int32_t dv_user_dict_import(DVEngine* h, const char* json) DV_NOEXCEPT {
  if (!h) return -1;
  const auto t = text_of(json);
  if (!t) return -1;
  return h->engine->import_json(*t, false);
}

char* dv_user_dict_json(DVEngine* h) DV_NOEXCEPT {
  return heap(h ? h->engine->user_dict_json() : "{}");
}

char* dv_stats_json(DVEngine* h) DV_NOEXCEPT { return heap(h ? h->engine->stats_json() : "{}"); }

char* dv_pack_info_json(DVEngine* h) DV_NOEXCEPT {
  return heap(h ? h->engine->pack_info_json() : "{}");
}

char* dv_preview_json(DVEngine* h) DV_NOEXCEPT {
  return heap(h ? h->engine->preview_json() : "{}");
}

void dv_string_free(char* text) DV_NOEXCEPT { std::free(text); }

int32_t dv_load_pack(DVEngine* h, const char* path) DV_NOEXCEPT {
  if (!h) return DV_LOAD_NO_ENGINE;
  const auto p = text_of(path);
  if (!p) return -1;
  return h->engine->load_pack(std::string(*p));
}

int32_t dv_load_rules(DVEngine* h, const char* path) DV_NOEXCEPT {
  if (!h) return DV_LOAD_NO_ENGINE;
  const auto p = text_of(path);
  if (!p) return -1;
  return h->engine->load_rules(std::string(*p));
}

}  // extern "C"

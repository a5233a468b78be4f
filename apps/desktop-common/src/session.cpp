#include "session.h"

#include <algorithm>

#include "dict/dict_merge.h"
#include "drovanel/base/json.h"
#include "drovanel/base/utf8.h"
#include "lexicon/lexicon.h"
#include "pack_choice.h"
#include "signed/publisher_key.h"

namespace drovanel_desktop::session {

namespace engine = drovanel_core::engine;
namespace utf8 = drovanel_core::base::utf8;
using store::LockWait;

namespace {

// Byte offset where the character at index n starts (the size when past the end).
std::size_t offset_of(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  while (n > 0 && i < s.size()) {
    std::size_t len;
    utf8::decode(s, i, len);
    i += len;
    --n;
  }
  return i;
}

void truncate_chars(std::string& s, std::size_t n) { s.resize(offset_of(s, n)); }

// Keeps the last n characters.
void keep_last(std::string& s, std::size_t n) {
  const std::size_t count = utf8::nchars(s);
  if (count > n) s.erase(0, offset_of(s, count - n));
}

std::string_view last_chars(std::string_view s, std::size_t n) {
  const std::size_t count = utf8::nchars(s);
  return count > n ? s.substr(offset_of(s, count - n)) : s;
}

bool has_white_space(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len;
    if (drovanel_core::base::utf8::is_white_space(utf8::decode(s, i, len))) return true;
    i += len;
  }
  return false;
}

bool dict_changed(std::uint8_t flags) {
  return (flags & (engine::kUndoCounted | engine::kLearned)) != 0;
}

bool counters_grew(const store::Stats& now, const store::Stats& base) {
  return now.switches_saved > base.switches_saved || now.retro_fixes > base.retro_fixes ||
         now.undos > base.undos || now.words > base.words || now.learned > base.learned;
}

}  // namespace

Session::Session(Options o)
    : engine_(engine::Engine::create(std::nullopt)),
      app_(std::move(o.app)),
      store_(std::move(o.store)),
      pack_dirs_(std::move(o.pack_dirs)),
      clock_(std::move(o.clock)) {
  if (!clock_) clock_ = [] { return std::chrono::steady_clock::now(); };
  pre_.reserve(256);
  ctx_.reserve(kCtxChars * 4 + 16);
  out_.reserve(256);
  engine_->key_ref(0, engine::kKeyAutoShift);
  if (store_) {
    settings_mtime_ = store_->mtime(store::kSettingsFile);
    settings_ = store::Settings::from_json(store_->read(store::kSettingsFile).value_or(""));
    dict_mtime_ = store_->mtime(store::kUserDictFile);
    dict_base_ = store::dict_from_json(store_->read(store::kUserDictFile).value_or(""));
    engine_->replace_user_dict(dict_base_.clone());
    load_newest_pack(*engine_, *store_, pack_dirs_);
    if (const auto rules =
            store_->newest_file(pack_dirs_, store::kRulesPrefix, store::kRulesSuffix)) {
      engine_->load_rules_with_key(*rules, drovanel_core::pack::publisher_key());
    }
    store_->record_app(app_);
  }
  set_lang(settings_.start_lang);
  stats_base_ = engine_->stats();
  last_poll_ = clock_();
  update_auto_on();
}

void Session::set_lang(std::uint8_t lang) {
  engine_->set_language(lang == 1 ? engine::Lang::Korean : engine::Lang::English);
}

void Session::update_auto_on() { auto_on_ = settings_.auto_switch && !settings_.app_off(app_); }

// --- The mirror -------------------------------------------------------------

Result Session::plain() const {
  Result r;
  r.lang = static_cast<std::uint8_t>(engine_->language());
  return r;
}

void Session::reset() {
  last_toggle_.reset();
  toggle_armed_ = false;
  after_space_ = false;
  pre_.clear();
  ctx_.clear();
  engine_->key_ref(0, 0);
}

bool Session::mirror(const Edit& e, Result& r) {
  r.lang = e.korean;
  r.flags = e.flags;
  if (e.back == 0 && e.text.empty()) return false;
  const std::size_t p = utf8::nchars(pre_);
  if (e.back <= p) {
    truncate_chars(pre_, p - e.back);
  } else {
    pre_.clear();
    r.del = static_cast<std::uint32_t>(e.back - p);
    const std::size_t c = utf8::nchars(ctx_);
    truncate_chars(ctx_, c > r.del ? c - r.del : 0);
  }
  pre_ += e.text;
  return true;
}

void Session::show(Result& r, std::string_view text) {
  out_.clear();
  for (const char c : text) {
    if (c != '\0') out_.push_back(c);
  }
  r.text = &out_;
}

void Session::append_ctx(std::string_view text) {
  ctx_ += text;
  keep_last(ctx_, kCtxChars);
}

void Session::commit_pre(Result& r) {
  show(r, pre_);
  r.end = true;
  append_ctx(pre_);
  pre_.clear();
}

// Statistics are left to the poll and to finish: their write waits on the disk.
void Session::after(std::uint8_t edit_flags) {
  if (dict_changed(edit_flags) && !dict_pending_) sync_dict(false, LockWait::try_once);
}

bool Session::stats_due() const {
  const store::Stats& now = engine_->stats();
  return now.words > stats_base_.words + kStatsWords || now.undos != stats_base_.undos;
}

// --- The key road -----------------------------------------------------------

Result Session::key(std::uint32_t kind, std::uint32_t code, std::uint32_t mods, std::int32_t mode) {
  poll();
  if (mode == static_cast<std::int32_t>(Mode::reset)) {
    reset();
    return plain();
  }
  const auto k = static_cast<KeyKind>(kind);
  if (k == KeyKind::toggle) return toggle_step();
  last_toggle_.reset();
  toggle_armed_ = false;
  switch (k) {
    case KeyKind::navigation:
    case KeyKind::shortcut:
    case KeyKind::convert_hotkey: {
      Result r = finish();
      r.eat = false;
      after_space_ = false;
      return r;
    }
    case KeyKind::character:
      // Code 0 would reset the engine and a surrogate is no character.
      if (code != 0 && utf8::is_scalar(code)) return key_step(k, code, mods, mode);
      break;
    case KeyKind::space: return key_step(k, ' ', mods, mode);
    case KeyKind::enter: return key_step(k, '\n', mods, mode);
    case KeyKind::tab: return key_step(k, '\t', mods, mode);
    case KeyKind::backspace: return key_step(k, engine::kBackspace, mods, mode);
    default: break;
  }
  after_space_ = false;
  return plain();
}

Result Session::toggle_step() {
  const Time now = clock_();
  bool is_double = false;
  if (last_toggle_ && now - *last_toggle_ < double_window_) {
    if (toggle_armed_) {
      is_double = true;
      last_toggle_.reset();
    } else {
      last_toggle_ = now;
    }
  } else {
    toggle_armed_ = after_space_ || !pre_.empty();
    last_toggle_ = now;
  }
  const bool was_empty = pre_.empty();
  const Edit& e = engine_->toggle_ref(is_double);
  Result r;
  const bool changed = mirror(e, r);
  r.eat = true;
  if (!changed) {
    if (!e.composing && !pre_.empty()) commit_pre(r);
  } else if (!is_double) {
    if (pre_.empty() || (was_empty && has_white_space(pre_))) {
      commit_pre(r);
    } else {
      show(r, pre_);
    }
  } else if (was_empty || pre_.empty()) {
    commit_pre(r);
  } else {
    show(r, pre_);
  }
  after(e.flags);
  after_space_ = false;
  return r;
}

Result Session::key_step(KeyKind kind, std::uint32_t code, std::uint32_t mods, std::int32_t mode) {
  std::uint32_t flags = 0;
  if (mods & kModShift) flags |= engine::kKeyShift;
  if ((mods & kModCapsLock) && settings_.toggle_key != store::ToggleKey::caps_lock) {
    flags |= engine::kKeyCapsLock;
  }
  if (mode == static_cast<std::int32_t>(Mode::manual)) {
    flags |= engine::kKeyNoAuto | engine::kKeyNoLearn;
  } else if (!auto_on_) {
    flags |= engine::kKeyNoAuto;
  }
  const Edit& e = engine_->key_ref(code, flags);
  const std::uint8_t edit_flags = e.flags;
  Result r;
  const bool changed = mirror(e, r);
  if (!e.pass) {
    r.eat = true;
    if (changed) {
      if (!pre_.empty()) {
        show(r, pre_);
      } else {
        commit_pre(r);
      }
    }
    after(edit_flags);
    after_space_ = kind == KeyKind::space;
    return r;
  }
  if (kind == KeyKind::character && engine::is_closing_mark(code) && !pre_.empty()) {
    utf8::append(pre_, code);
    show(r, pre_);
    r.eat = true;
    after(edit_flags);
    after_space_ = false;
    return r;
  }
  if (kind == KeyKind::space && !pre_.empty()) {
    pre_ += ' ';
    commit_pre(r);
    r.eat = true;
    after(edit_flags);
    after_space_ = true;
    return r;
  }
  if (changed || !pre_.empty()) commit_pre(r);
  r.eat = false;
  if (kind == KeyKind::backspace) {
    if (!ctx_.empty()) ctx_.resize(utf8::last_start(ctx_));
  } else {
    char buf[4];
    append_ctx(std::string_view(buf, utf8::encode(code, buf)));
  }
  after(edit_flags);
  after_space_ = kind == KeyKind::space;
  return r;
}

Result Session::finish() {
  if (pre_.empty()) {
    reset();
    return plain();
  }
  const Edit& e = engine_->key_ref(' ', 0);
  const std::uint8_t edit_flags = e.flags;
  Result r;
  const bool changed = mirror(e, r);
  if (changed || !pre_.empty()) commit_pre(r);
  reset();
  after(edit_flags);
  // Finishing a word is no typing key: the statistics may be written here.
  if (!stats_pending_ && stats_due()) sync_stats(LockWait::try_once);
  r.lang = static_cast<std::uint8_t>(engine_->language());
  r.eat = false;
  return r;
}

void Session::context(std::string_view text) {
  if (composing()) return;
  if (text.empty() && ctx_.empty()) return;
  const std::string_view tail = last_chars(ctx_, kContextTail);
  if (!tail.empty() && text.ends_with(tail)) return;
  last_toggle_.reset();
  toggle_armed_ = false;
  after_space_ = false;
  engine_->set_context(text);
  ctx_.assign(last_chars(text, kCtxChars));
}

std::string Session::convert(std::string_view text, std::uint8_t mode) {
  std::string out = engine_->convert_text(text, drovanel_core::engine::convert_mode(mode));
  terminated();
  return out;
}

void Session::terminated() { reset(); }

// --- Files ------------------------------------------------------------------

void Session::poll() {
  if (clock_() - last_poll_ >= kPollInterval) poll_now();
}

void Session::poll_now() {
  last_poll_ = clock_();
  if (!store_) return;
  if (auto t = store_->mtime(store::kSettingsFile); t != settings_mtime_) {
    settings_mtime_ = t;
    settings_ = store::Settings::from_json(store_->read(store::kSettingsFile).value_or(""));
    if (pending_auto_) apply_auto(settings_, *pending_auto_);
    update_auto_on();
  }
  if (pending_auto_) write_settings(LockWait::try_once);
  if (dict_pending_ || store_->mtime(store::kUserDictFile) != dict_mtime_) {
    sync_dict(true, LockWait::try_once);
  }
  if (stats_pending_ || stats_due()) sync_stats(LockWait::try_once);
}

void Session::flush() {
  // One bounded wait per flush: once the lock was not had, the rest only try.
  LockWait wait = LockWait::blocking;
  sync_stats(wait);
  if (stats_pending_) wait = LockWait::try_once;
  sync_dict(false, wait);
  if (dict_pending_) wait = LockWait::try_once;
  if (pending_auto_) write_settings(wait);
}

void Session::try_flush() {
  sync_stats(LockWait::try_once);
  sync_dict(false, LockWait::try_once);
  if (pending_auto_) write_settings(LockWait::try_once);
}

void Session::sync_dict(bool pull, LockWait wait) {
  if (!store_) return;
  if (!pull && drovanel_core::dict::dict_eq(engine_->user_dict(), dict_base_)) return;
  auto lock = store_->session_lock(wait);
  if (!lock) {
    dict_pending_ = true;
    return;
  }
  const std::optional<store::UserDict> theirs = store_->try_dict();
  if (!theirs) {
    dict_pending_ = true;
    return;
  }
  store::UserDict merged =
      drovanel_core::dict::merge_dict(dict_base_, engine_->user_dict(), *theirs);
  if (!drovanel_core::dict::dict_eq(merged, *theirs) &&
      !store_->write_file(store::kUserDictFile, store::dict_to_json(merged),
                          wait == LockWait::blocking)) {
    dict_pending_ = true;
    return;
  }
  // Read while the lock is held, so no other writer's change hides behind it.
  dict_mtime_ = store_->mtime(store::kUserDictFile);
  lock.reset();
  dict_pending_ = false;
  merged.rules_keep = std::move(engine_->user_dict().rules_keep);
  merged.rules_force = std::move(engine_->user_dict().rules_force);
  dict_base_ = merged;
  engine_->replace_user_dict(std::move(merged));
}

void Session::sync_stats(LockWait wait) {
  if (!store_) return;
  if (counters_grew(engine_->stats(), stats_base_)) {
    if (!store_->add_stats(engine_->stats(), stats_base_, wait)) {
      stats_pending_ = true;
      return;
    }
  }
  stats_pending_ = false;
  stats_base_ = engine_->stats();
}

// --- The per-application switch ---------------------------------------------

void Session::apply_auto(store::Settings& s, bool on) const {
  if (on) s.auto_switch = true;
  s.set_app_off(app_, !on);
}

void Session::set_auto(bool on) {
  apply_auto(settings_, on);
  if (store_) {
    pending_auto_ = on;
    write_settings(LockWait::blocking);
  }
  update_auto_on();
}

void Session::write_settings(LockWait wait) {
  if (!store_ || !pending_auto_ || !store_->writable()) return;
  const bool on = *pending_auto_;
  const auto written = store::update_own_keys(
      store_->path(), store::kSettingsFile,
      [&](const drovanel_core::base::json::J* file) {
        store::Settings s = store::Settings::from_object(file);
        apply_auto(s, on);
        return s.members();
      },
      store::KeyOrder::own_first,
      wait == LockWait::blocking ? files::kLockWait : std::chrono::milliseconds(0),
      wait == LockWait::blocking);
  if (!written) return;
  pending_auto_.reset();
  settings_ = store::Settings::from_json(written->text);
  settings_mtime_ = written->time;
  update_auto_on();
}

}  // namespace drovanel_desktop::session

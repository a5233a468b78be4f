#include "engine/engine.h"

#include "decide/tables.h"
#include "dict/user_dict.h"
#include "signed/pack.h"
#include "signed/publisher_key.h"
#include "signed/rules.h"

namespace drovanel_core::engine {

// --- Construction ----------------------------------------------------------

std::unique_ptr<Engine> Engine::create(std::optional<std::string> data_dir) {
  return std::unique_ptr<Engine>(new Engine(std::move(data_dir)));
}

Engine::Engine(std::optional<std::string> data_dir)
    : learning_(std::move(data_dir)), usage_(learning_.data_dir()) {
  decide::tables::warm_up();
}

Engine::~Engine() {
  if (usage_.pending() != 0 || dict_dirty()) finish();
}

void Engine::set_lock_wait(std::chrono::milliseconds wait) {
  usage_.set_lock_wait(wait);
  learning_.set_lock_wait(wait);
}

// --- Statistics --------------------------------------------------------------

SaveState Engine::flush() {
  stats_unsaved_ = !usage_.flush();
  store_dict(true);
  return save_state();
}

SaveState Engine::finish() {
  stats_unsaved_ = !usage_.flush(exit_wait_);
  learning_.store(exit_wait_);
  return save_state();
}

SaveState Engine::save_state() const {
  const SaveState s = learning_.state();
  return s == SaveState::Saved && stats_unsaved_ && usage_.pending() != 0 ? SaveState::Pending : s;
}

// --- Packs, rules and the dictionary operations ----------------------------

int Engine::load_pack_with_key(const std::string& path, const signature::PublicKey& key) {
  return lexicons_.load_pack(path, key);
}

int Engine::load_rules_with_key(const std::string& path, const signature::PublicKey& key) {
  auto loaded = rules::load(path, key);
  if (!loaded) return loaded.code();
  learning_.dict().rules_keep = dict::WordSet(loaded->keep.begin(), loaded->keep.end());
  learning_.dict().rules_force = dict::WordSet(loaded->force.begin(), loaded->force.end());
  lexicons_.set_rules_version(loaded->version);
  return static_cast<int>(loaded->version);
}

int Engine::load_pack(const std::string& path) {
  return load_pack_with_key(path, pack::publisher_key());
}

int Engine::load_rules(const std::string& path) {
  return load_rules_with_key(path, pack::publisher_key());
}

std::int32_t Engine::import_json(std::string_view text, bool from_file) {
  return learning_.import_json(text, from_file);
}

void Engine::keep_word(std::string_view word) { learning_.keep_word(word); }

void Engine::force_word(std::string_view word) { learning_.force_word(word); }

void Engine::forget_word(std::string_view word) { learning_.forget_word(word); }

// --- Preview -------------------------------------------------------------------

std::string Engine::preview_json() const {
  const KeySession::Word w = session_.preview_word();
  return text_.preview_json(w.keys, w.shown, w.lang);
}

}  // namespace drovanel_core::engine

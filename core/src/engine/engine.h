#pragma once
// One typing session over a data directory: the key session, the lexicons it
// decides with, the user dictionary and the usage statistics it teaches, and
// the text tools and reports over them.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "dict/user_dict.h"
#include "engine/edit.h"
#include "engine/key_session.h"
#include "engine/lang.h"
#include "engine/learning_store.h"
#include "engine/lexicon_set.h"
#include "engine/reports.h"
#include "engine/stats.h"
#include "engine/text_tools.h"
#include "engine/usage_stats.h"
#include "signed/signature.h"

namespace drovanel_core::engine {

class Engine {
 public:
  // An empty or absent data directory: nothing is read or written.
  static std::unique_ptr<Engine> create(std::optional<std::string> data_dir);
  // The exit flush (see finish) when statistics are pending or the
  // dictionary is dirty.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // One key: 0 resets, 8 is Backspace, anything else the character typed.
  // The edit stays valid until the next step.
  const Edit& key_ref(std::uint32_t codepoint, std::uint32_t flags) {
    return session_.key_ref(codepoint, flags);
  }
  Edit key(std::uint32_t codepoint, std::uint32_t flags) { return key_ref(codepoint, flags); }
  // Finishes the open word without a key (a pause or a focus change).
  const Edit& settle_ref() { return session_.settle_ref(); }
  Edit settle() { return settle_ref(); }
  // The open word ends in a syllable or jamo still being composed.
  bool composing() const { return session_.composing(); }
  // Drops the open word and the finished words; dictionary, statistics and
  // language stay.
  void reset() { session_.reset(); }
  // The language the next word starts in.
  Lang language() const { return session_.language(); }
  // Sets it, as the input-method list would; the open word is not re-rendered.
  void set_language(Lang l) { session_.set_language(l); }
  // Writes stats.json and stores the dictionary, waiting for the lock; what
  // could not be written stays pending for the next flush.
  SaveState flush();
  // The flush at exit: waits for the lock at most the exit wait.
  SaveState finish();
  // Whether everything reached the disk at the last store or flush.
  SaveState save_state() const;

  // The language key: re-renders the open word or the word just finished in
  // the other language, or only switches the language. is_double is the
  // second press of a double press. The edit stays valid until the next step.
  const Edit& toggle_ref(bool is_double) { return session_.toggle_ref(is_double); }
  Edit toggle(bool is_double) { return toggle_ref(is_double); }
  // Takes back the last automatic conversion of the open or the last
  // finished word.
  Edit undo() { return session_.undo(); }
  // Re-seeds the engine from the text before the caret: context flags, and
  // the word the caret stands after as the open word.
  void set_context(std::string_view text) { session_.set_context(text); }
  // The text converted word by word. The engine is not changed.
  std::string convert_text(std::string_view text, ConvertMode mode) const {
    return text_.convert_text(text, mode, session_.language());
  }
  // The open (else the last finished) word as JSON: typed, converted, alt,
  // on_screen, shown, suggest, predict.
  std::string preview_json() const;

  // Lexicon packs and rules files: the file's version, or -1 to -6.
  int load_pack_with_key(const std::string& path, const signature::PublicKey& key);
  int load_rules_with_key(const std::string& path, const signature::PublicKey& key);
  int load_pack(const std::string& path);
  int load_rules(const std::string& path);

  std::string pack_info_json() const { return reports_.pack_info_json(); }
  std::string stats_json() const { return reports_.stats_json(); }
  std::string user_dict_json() const { return reports_.user_dict_json(); }
  // The import's count of entries, or -1 when the text is no JSON object.
  std::int32_t import_json(std::string_view text, bool from_file);
  void keep_word(std::string_view word);
  void force_word(std::string_view word);
  void forget_word(std::string_view word);

  void store_dict(bool force) { learning_.store(force); }
  bool write_file(std::string_view name, std::string_view contents) {
    return learning_.write_file(name, contents);
  }
  bool dict_dirty() const { return learning_.dirty(); }
  const dict::UserDict& base() const { return learning_.base(); }
  // The dictionary and the statistics in memory, for front ends that keep
  // the files themselves (an engine made without a data directory).
  const dict::UserDict& user_dict() const { return learning_.dict(); }
  void replace_user_dict(dict::UserDict d) { learning_.dict() = std::move(d); }
  const Stats& stats() const { return usage_.counts(); }
  // The longest a flush or a word operation waits for the lock.
  void set_lock_wait(std::chrono::milliseconds wait);
  // The longest the exit flush waits for it.
  void set_exit_wait(std::chrono::milliseconds wait) { exit_wait_ = wait; }

  // The lexicon in use: a loaded pack, else the built-in one.
  const lexicon::Lex& lexicon() const { return lexicons_.lex(); }
  // The word-pair map in use (the built-in one unless a test sets another).
  void set_pairs_for_testing(const fst::FstMap& map) { lexicons_.set_pairs_for_testing(map); }

 private:
  friend struct EngineProbe;  // tests

  explicit Engine(std::optional<std::string> data_dir);

  LexiconSet lexicons_;
  LearningStore learning_;
  UsageStats usage_;
  bool stats_unsaved_ = false;  // the last flush left statistics pending
  std::chrono::milliseconds exit_wait_{std::chrono::minutes(1)};
  KeySession session_{lexicons_, learning_, usage_};
  TextTools text_{lexicons_, learning_};
  Reports reports_{lexicons_, learning_, usage_};
};

}  // namespace drovanel_core::engine

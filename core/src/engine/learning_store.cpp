/*
 * Applies the user's word choices to the in-memory dictionary and passes them to the file store.
 * Placing and forgetting a word first turn it into keys, change the sets, then store with force.
 * An import merges text the same way, while the save state is derived from the store's dirty flag
 * and last result.
 */
#include "engine/learning_store.h"

#include "dict/keys.h"
#include "drovanel/base/json.h"

namespace drovanel_core::engine {

LearningStore::LearningStore(std::optional<std::string> data_dir) : store_(std::move(data_dir)) {
  // Loading waits for the constructor body because user_ is declared after store_ and is not yet
  // constructed when store_ is initialised.
  if (store_.data_dir()) store_.load(user_);
}

SaveState LearningStore::state() const {
  // Without a data directory nothing is to be written.
  if (!store_.data_dir() || !store_.dict_dirty()) return SaveState::Saved;
  switch (store_.last_store()) {
    case base::data_file::Update::Unreadable: return SaveState::Unreadable;
    case base::data_file::Update::Failed: return SaveState::Failed;
    case base::data_file::Update::NoFolder: return SaveState::NoFolder;
    case base::data_file::Update::LockRefused: return SaveState::LockRefused;
    default: return SaveState::Pending;
  }
}

std::int32_t LearningStore::import_json(std::string_view text, bool from_file) {
  if (text.size() > kMaxImportSize) return -2;
  const std::int32_t n = user_.import_text(text, from_file);
  if (n < 0) return -1;
  if (!from_file) store(true);
  return n;
}

// A word to stay as typed (keep) or always to convert; for a word written
// in Hangul the other way round, since its keys are what is stored.
void LearningStore::place_word(std::string_view word, bool keep) {
  const auto [keys, hangul_word] = dict::to_keys(word);
  if (keys.empty()) return;
  user_.auto_keep.erase(keys);
  user_.auto_force.erase(keys);
  // Keeping a Hangul word gives to_keep = false, so its keys leave keep_set and enter force_set.
  const bool to_keep = hangul_word ? !keep : keep;
  (to_keep ? user_.force_set : user_.keep_set).erase(keys);
  (to_keep ? user_.keep_set : user_.force_set).insert(keys);
  store(true);
}

void LearningStore::forget_word(std::string_view word) {
  const auto [keys, hangul_word] = dict::to_keys(word);
  // Entries may match the converted keys or the trimmed text; when both are equal, the second pass
  // finds nothing.
  for (const std::string_view k : {std::string_view(keys), dict::trim_white(word)}) {
    if (k.empty()) continue;
    for (dict::WordSet* s : {&user_.keep_set, &user_.force_set, &user_.learned_set,
                             &user_.auto_keep, &user_.auto_force}) {
      if (auto it = s->find(k); it != s->end()) s->erase(it);
    }
    for (dict::WordCounts* m : {&user_.undo_counts, &user_.en_seen}) {
      if (auto it = m->find(k); it != m->end()) m->erase(it);
    }
  }
  store(true);
}

}  // namespace drovanel_core::engine

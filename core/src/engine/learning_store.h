#pragma once
// The user dictionary of a session and its file in the data directory: the
// words the user kept, forced and taught, stored through the data-file
// transaction.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dict/dict_store.h"
#include "dict/user_dict.h"
#include "drovanel/base/atomic_file.h"

namespace drovanel_core::engine {

// Whether every change reached the disk, and when not, why.
enum class SaveState : std::uint8_t {
  Saved = 0,        // nothing is waiting to be written
  Pending = 1,      // not yet written (the lock was busy); retried at the next flush and at exit
  Unreadable = 2,   // the file exists but cannot be read; it is left alone
  Failed = 3,       // the file could not be written or set aside
  NoFolder = 4,     // the data folder is not a folder of this user, or its name is not UTF-8
  LockRefused = 5,  // the lock file is a link, folder or FIFO, or another user's
};

// The largest import text taken, the size cap of every data file.
inline constexpr std::size_t kMaxImportSize = base::atomic_file::kMaxFileSize;

class LearningStore {
 public:
  // Reads the dictionary's file when there is a data directory (an empty
  // text counts as none).
  explicit LearningStore(std::optional<std::string> data_dir);

  dict::UserDict& dict() { return user_; }
  const dict::UserDict& dict() const { return user_; }
  const std::optional<std::string>& data_dir() const { return store_.data_dir(); }

  // Merges the dictionary with its file and writes it; see DictStore.
  void store(bool force) { store_.store_dict(user_, force); }
  void store(std::chrono::milliseconds wait) { store_.store_dict(user_, wait); }
  SaveState state() const;
  bool write_file(std::string_view name, std::string_view contents) {
    return store_.write_file(name, contents);
  }
  bool dirty() const { return store_.dict_dirty(); }
  void mark_dirty() { store_.mark_dirty(); }
  // The dictionary as last read from or written to the file.
  const dict::UserDict& base() const { return store_.base(); }
  void set_lock_wait(std::chrono::milliseconds wait) { store_.set_lock_wait(wait); }

  // The import's count of entries, -1 when the text is no JSON object, or -2
  // when it is larger than kMaxImportSize; an import not from the file is
  // stored at once.
  std::int32_t import_json(std::string_view text, bool from_file);
  // A word to stay as typed, always to convert, or to be forgotten; stored
  // at once.
  void keep_word(std::string_view word) { place_word(word, true); }
  void force_word(std::string_view word) { place_word(word, false); }
  void forget_word(std::string_view word);

 private:
  void place_word(std::string_view word, bool keep);

  dict::DictStore store_;
  dict::UserDict user_;
};

}  // namespace drovanel_core::engine

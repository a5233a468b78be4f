#pragma once
// The user dictionary's file in the data directory: read at start, then
// stored by lock, read, three-way merge and atomic write.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "dict/user_dict.h"
#include "drovanel/base/data_file.h"

namespace drovanel_core::dict {

inline constexpr std::string_view kUserDictFile = "user_dict.json";
// How many set-aside copies of the dictionary's file are kept.
inline constexpr std::size_t kDictSetAsideKept = 10;

class DictStore {
 public:
  // An empty text counts as no data directory: nothing is read or written.
  explicit DictStore(std::optional<std::string> data_dir);

  const std::optional<std::string>& data_dir() const { return data_dir_; }

  // At engine start, without the lock: a file that reads as a JSON object
  // is imported into user; base becomes a copy of user. A file with
  // malformed UTF-8 gives every entry that is valid.
  void load(UserDict& user);

  // Merges live with the file and writes the result (a file that still
  // holds what was last read or written here is not parsed). With force, waits a
  // bounded time for the lock; without, gives up at once when it is busy.
  // Success adopts the result into live and base and clears dict_dirty;
  // any failure leaves them as they were, dirty. A file with malformed UTF-8
  // is set aside and replaced by the merge with its valid entries.
  void store_dict(UserDict& live, bool force);
  // The same, waiting at most wait for the lock.
  void store_dict(UserDict& live, std::chrono::milliseconds wait);

  // Writes one file of the data directory atomically; true on success.
  bool write_file(std::string_view name, std::string_view contents);

  bool dict_dirty() const { return dict_dirty_; }
  void mark_dirty() { dict_dirty_ = true; }
  const UserDict& base() const { return base_; }
  // How the last store ended (Unchanged before the first).
  base::data_file::Update last_store() const { return last_store_; }

  // The longest a forced store waits for the lock.
  void set_lock_wait(std::chrono::milliseconds wait) { lock_wait_ = wait; }

 private:
  // The bytes of the file as last read or written here: their size and hash.
  struct Seen {
    std::size_t size = 0;
    std::size_t hash = 0;
    static Seen of(std::string_view text);
    friend bool operator==(const Seen&, const Seen&) = default;
  };

  std::optional<std::string> data_dir_;
  UserDict base_;
  // A file that still holds these bytes holds base_ and is not parsed again.
  std::optional<Seen> seen_;
  bool dict_dirty_ = false;
  base::data_file::Update last_store_ = base::data_file::Update::Unchanged;
  std::chrono::milliseconds lock_wait_{2000};
};

}  // namespace drovanel_core::dict

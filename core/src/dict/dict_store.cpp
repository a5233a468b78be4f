#include "dict/dict_store.h"

#include "dict/dict_merge.h"
#include "drovanel/base/atomic_file.h"
#include "drovanel/base/data_file.h"
#include "drovanel/base/json.h"
#include "drovanel/base/utf8.h"

namespace drovanel_core::dict {

namespace {

// U+FFFD, which stands for each malformed byte of a salvaged text.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Imports the file's text into into; false when it is no JSON object. A
// text with malformed UTF-8 (as a Latin-1 editor saves it) is salvaged:
// every entry that is valid is taken, none that held a malformed byte.
bool read_dict(std::string_view text, UserDict& into, bool& salvaged) {
  salvaged = !base::utf8::valid(text);
  const std::string lossy = salvaged ? base::utf8::lossy(text) : std::string();
  if (into.import_text(salvaged ? std::string_view(lossy) : text, true) < 0) return false;
  if (!salvaged) return true;
  const auto marked = [](std::string_view w) { return w.find(kReplacement) != w.npos; };
  for (WordSet* set :
       {&into.keep_set, &into.force_set, &into.learned_set, &into.auto_keep, &into.auto_force}) {
    erase_if(*set, [&](const std::string& w) { return marked(w); });
  }
  for (WordCounts* counts : {&into.undo_counts, &into.en_seen}) {
    std::erase_if(*counts, [&](const auto& entry) { return marked(entry.first); });
  }
  return true;
}

}  // namespace

DictStore::Seen DictStore::Seen::of(std::string_view text) {
  return {text.size(), std::hash<std::string_view>()(text)};
}

DictStore::DictStore(std::optional<std::string> data_dir) : data_dir_(std::move(data_dir)) {
  if (data_dir_ && data_dir_->empty()) data_dir_.reset();
}

void DictStore::load(UserDict& user) {
  {
    std::string text;
    bool salvaged = false;
    if (data_dir_ && base::atomic_file::read(base::atomic_file::join(*data_dir_, kUserDictFile),
                                             text) == base::atomic_file::Read::Ok) {
      // Only a dictionary read into an empty one equals the file.
      const bool fresh = dict_eq(user, UserDict());
      if (read_dict(text, user, salvaged) && !salvaged && fresh) seen_ = Seen::of(text);
    }
  }  // the text is freed before the copy is made
  base_ = user.clone();
}

void DictStore::store_dict(UserDict& live, bool force) {
  store_dict(live, force ? lock_wait_ : std::chrono::milliseconds(0));
}

void DictStore::store_dict(UserDict& live, std::chrono::milliseconds wait) {
  if (!data_dir_) return;
  dict_dirty_ = true;
  std::optional<UserDict> theirs;
  std::optional<UserDict> result;
  std::optional<Seen> seen;
  bool salvaged = false;
  bool holds_base = false;
  const auto read = [&](std::string_view text) {
    seen = Seen::of(text);
    if (seen_ && *seen_ == *seen) {
      holds_base = true;
      return true;
    }
    if (!read_dict(text, theirs.emplace(), salvaged)) {
      theirs.reset();
      return false;
    }
    // The original goes aside; the merge writes what could be read of it.
    if (salvaged && !base::atomic_file::set_aside(*data_dir_, kUserDictFile, kDictSetAsideKept)) {
      theirs.reset();
      return false;
    }
    return true;
  };
  const auto merge = [&]() -> std::optional<std::string> {
    if (holds_base) {
      result = dict::merge_onto_base(base_, live);
      if (dict::dict_eq(base_, *result)) return std::nullopt;
    } else {
      result = theirs ? dict::merge_dict(base_, live, *theirs) : live.clone();
      if (theirs && !salvaged && dict::dict_eq(*theirs, *result)) return std::nullopt;
    }
    std::string text = result->to_json();
    seen = Seen::of(text);
    return text;
  };
  last_store_ = base::data_file::update(*data_dir_, kUserDictFile, wait, read, merge,
                                        base::posix_fs(), kDictSetAsideKept);
  if (!base::data_file::succeeded(last_store_)) return;
  seen_ = seen;
  base_ = result->clone();
  live = std::move(*result);
  dict_dirty_ = false;
}

bool DictStore::write_file(std::string_view name, std::string_view contents) {
  return data_dir_ && base::atomic_file::write(*data_dir_, name, contents);
}

}  // namespace drovanel_core::dict

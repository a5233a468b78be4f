#include "dict/dict_store.h"

#include "dict/dict_merge.h"
#include "drovanel/base/atomic_file.h"
#include "drovanel/base/data_file.h"
#include "drovanel/base/json.h"
#include "drovanel/base/utf8.h"

namespace drovanel_core::dict {

DictStore::DictStore(std::optional<std::string> data_dir) : data_dir_(std::move(data_dir)) {
  if (data_dir_ && data_dir_->empty()) data_dir_.reset();
}

void DictStore::load(UserDict& user) {
  std::string text;
  if (data_dir_ &&
      base::atomic_file::read(base::atomic_file::join(*data_dir_, kUserDictFile), text) ==
          base::atomic_file::Read::Ok &&
      base::utf8::valid(text)) {
    if (auto v = base::json::parse(text); v && v->is_object()) user.import(*v, true);
  }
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
  const auto read = [&](std::string_view text) {
    auto v = base::utf8::valid(text) ? base::json::parse(text) : std::nullopt;
    if (!v || !v->is_object()) return false;
    theirs.emplace().import(*v, true);
    return true;
  };
  const auto merge = [&]() -> std::optional<std::string> {
    result = theirs ? dict::merge_dict(base_, live, *theirs) : live.clone();
    if (theirs && dict::dict_eq(*theirs, *result)) return std::nullopt;
    return result->to_json();
  };
  last_store_ = base::data_file::update(*data_dir_, kUserDictFile, wait, read, merge);
  if (!base::data_file::succeeded(last_store_)) return;
  base_ = result->clone();
  live = std::move(*result);
  dict_dirty_ = false;
}

bool DictStore::write_file(std::string_view name, std::string_view contents) {
  return data_dir_ && base::atomic_file::write(*data_dir_, name, contents);
}

}  // namespace drovanel_core::dict

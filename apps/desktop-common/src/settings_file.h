#pragma once
// The one writer of settings.json for every program that keeps keys in it:
// under the lock it reads the file, replaces only the writer's own keys and
// keeps every other key as it stands.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drovanel/base/json.h"
#include "files.h"

namespace drovanel_desktop::store {

// One member of a JSON object: its key and its value as JSON text.
struct Member {
  std::string key;
  std::string value;
};

enum class KeyOrder {
  own_first,  // the writer's keys in its order, then the file's other keys
  sorted,     // every key in byte order
};

// The members as a pretty object: one key per line, two-space indent,
// final newline.
std::string pretty_object(const std::vector<Member>& members);

enum class JsonLayout {
  spaced,   // ", " and ": " between members; an infinity as 1e999
  compact,  // no spaces; a number that is not finite as null
};

// Appends the value as JSON text on one line: integers below 9e15 as plain
// digits, other numbers as the shortest text that reads back the same.
void value_into(const drovanel_core::base::json::J& value, std::string& out, JsonLayout layout);

// A value on one line, arrays and objects with ", " between members.
std::string inline_value(const drovanel_core::base::json::J& value);

// What update_own_keys wrote, and the file's time read under the lock.
struct Written {
  std::string text;
  std::optional<files::FileTime> time;
};

// own is called with the file's object (nullptr when the file is missing, or
// when it did not parse as an object and has been set aside) and answers
// the writer's members. The written text, or nothing when the lock was not
// had within wait, the file could not be read, or the write failed (a
// retried write tries once more after 15 ms).
std::optional<Written> update_own_keys(
    const std::string& dir, std::string_view name,
    const std::function<std::vector<Member>(const drovanel_core::base::json::J*)>& own,
    KeyOrder order, std::chrono::milliseconds wait, bool retry);

}  // namespace drovanel_desktop::store

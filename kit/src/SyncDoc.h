#pragma once
// The sync document: the user dictionary's keep and force lists and some
// settings registers, each entry with its stamp (ms since the epoch;
// positive alive, zero or negative a tombstone). Pure functions that make
// the changes posted against the shadow (the last merged document) and
// turn the merged document into local work.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "JSONValue.h"

namespace DrovanelKit {

// The words of one list.
using SyncWordSet = std::set<std::string, std::less<>>;
// List name ("keep", "force") to its words.
using SyncWords = std::map<std::string, SyncWordSet, std::less<>>;

struct SyncRegister {
  JSONValue value;
  // The local time of the value's last change, when known.
  std::optional<std::int64_t> stampMs = std::nullopt;

  bool operator==(const SyncRegister&) const = default;
};

// Register key to register, per section.
using SyncRegisters =
    std::map<std::string, std::map<std::string, SyncRegister, std::less<>>, std::less<>>;

struct SyncLocal {
  SyncWords words;  // a missing list is empty
  SyncRegisters registers;

  bool operator==(const SyncLocal&) const = default;
};

struct WordPlan {
  std::vector<std::string> forget;                                   // ascending
  std::map<std::string, std::vector<std::string>, std::less<>> add;  // each ascending

  bool isEmpty() const;
  // The engine's import form {"force":[...],"keep":[...]}; nothing when
  // there is nothing to add.
  std::optional<std::string> importJSON() const;

  bool operator==(const WordPlan&) const = default;
};

// Section name, register key and stored value to the value as the local
// side would hold it. An empty function leaves the value as it is.
using SyncNormalize = std::function<JSONValue(std::string_view section, std::string_view key,
                                              const JSONValue& value)>;

// Register key to a value.
using SyncRegisterValues = std::map<std::string, JSONValue, std::less<>>;
// The values to apply, per section.
using SyncRegisterUpdates = std::map<std::string, SyncRegisterValues, std::less<>>;

// A null document pointer stands for an absent document.
namespace SyncDoc {

inline constexpr std::array<std::string_view, 2> wordLists{"keep", "force"};

// The words of one list whose stamps are numbers above 0.
SyncWordSet alive(const JSONValue* doc, std::string_view list);
// Both lists; a word alive in both stays in the one with the larger stamp,
// in force when they are equal.
SyncWords effectiveAlive(const JSONValue* doc);
// The "v" of doc[section][key].
std::optional<JSONValue> registerValue(const JSONValue* doc, std::string_view section,
                                       std::string_view key);
// What changed locally since the shadow. server is read only while there
// is no shadow.
JSONValue changes(const SyncLocal& local, const JSONValue* shadow, const JSONValue* server,
                  std::int64_t nowMs, const SyncNormalize& normalize);
// True when the document holds no key but "v".
bool isEmpty(const JSONValue& doc);
// The words to forget and add after a request. before: the words the
// changes were computed from; a word added since then is left alone.
WordPlan wordPlan(const SyncWords* before, const SyncWords& current, const JSONValue& server);
// The server's register values to apply locally; a register changed
// locally while the request was under way (local differs from before) is
// left for the next sync.
SyncRegisterUpdates registerUpdates(const SyncLocal& local, const SyncLocal* before,
                                    const JSONValue& server, const SyncNormalize& normalize);

}  // namespace SyncDoc

}  // namespace DrovanelKit

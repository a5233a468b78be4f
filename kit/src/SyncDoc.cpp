/*
 * Works out what to post to the server and what to take over from it. changes compares the local
 * words and registers with the shadow and gives each posted difference a stamp. wordPlan and
 * registerUpdates go the other way: they compare a server document with the local state and use
 * before to tell edits made since the request from older values. Word comparisons run on sorted
 * string views that borrow from the documents and local sets, and words are copied only into
 * results. Nothing is kept between calls, and the caller passes in the clock.
 */
#include "SyncDoc.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

namespace DrovanelKit {

namespace {

constexpr std::int64_t kMaxStamp = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinStamp = std::numeric_limits<std::int64_t>::min();

// Lives as long as the program, so the reference listOf returns for a missing list, and views
// taken from it, cannot dangle.
const SyncWordSet kNoWords;

// |b| + 1, saturating; the magnitude of the lowest value counts as the
// highest.
std::int64_t pastStamp(std::int64_t b) {
  // Negating the lowest value would overflow, so it is replaced before the minus is applied. Both
  // signs count by magnitude: 500 and -500 each give 501.
  const std::int64_t magnitude = b == kMinStamp ? kMaxStamp : (b < 0 ? -b : b);
  return magnitude == kMaxStamp ? kMaxStamp : magnitude + 1;
}

// The same overflow guard in the other direction. A stamp of 0 stays 0, which isAlive already
// counts as dead.
std::int64_t tombstone(std::int64_t stamp) { return stamp == kMinStamp ? kMaxStamp : -stamp; }

// A stamp later than both now and the stored stamp, when it has a value.
std::int64_t nextStamp(const JSONValue* stored, std::int64_t nowMs) {
  // A local clock that lags behind the stored stamp still yields a later one: stored -500 at time
  // 400 gives 501, stored 100 at time 400 gives 400. An absent or non-integer stamp gives plain
  // nowMs.
  std::optional<std::int64_t> b = stored ? stored->int64() : std::nullopt;
  return b ? std::max(nowMs, pastStamp(*b)) : nowMs;
}

// doc["words"][list] when both are objects.
const JSONValue* wordList(const JSONValue* doc, std::string_view list) {
  const JSONValue* words = doc ? (*doc)["words"] : nullptr;
  const JSONValue* entries = words ? (*words)[list] : nullptr;
  return entries && entries->object() ? entries : nullptr;
}

// doc[section][key] when doc, the section and the register are non-empty
// objects and the register holds "v".
const JSONValue* registerObject(const JSONValue* doc, std::string_view section,
                                std::string_view key) {
  auto nonEmpty = [](const JSONValue* v) { return v && v->object() && !v->object()->empty(); };
  if (!nonEmpty(doc)) return nullptr;
  const JSONValue* sec = (*doc)[section];
  if (!nonEmpty(sec)) return nullptr;
  const JSONValue* reg = (*sec)[key];
  // Callers dereference "v" without a check of their own and rely on this test.
  return nonEmpty(reg) && (*reg)["v"] ? reg : nullptr;
}

const SyncWordSet& listOf(const SyncWords& words, std::string_view list) {
  auto it = words.find(list);
  return it == words.end() ? kNoWords : it->second;
}

// Words in ascending order, viewing strings that outlive them: set
// operations over a document of thousands of words without copying one.
using WordView = std::vector<std::string_view>;

WordView view(const SyncWordSet& words) { return WordView(words.begin(), words.end()); }

// A stamp that is not a number reads as 0, so its word counts as dead.
bool isAlive(const JSONValue& stamp) { return stamp.number().value_or(0) > 0; }

// The result feeds minus and both, which need ascending input, so this relies on the object
// iterating its keys in ascending order. The views are valid only while doc is alive and
// unchanged.
WordView aliveView(const JSONValue* doc, std::string_view list) {
  WordView out;
  if (const JSONValue* entries = wordList(doc, list)) {
    for (const auto& [word, stamp] : *entries->object()) {
      if (isAlive(stamp)) out.push_back(word);
    }
  }
  return out;
}

WordView minus(const WordView& a, const WordView& b) {
  WordView out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

WordView both(const WordView& a, const WordView& b) {
  WordView out;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

// The lists of SyncDoc::effectiveAlive, as views into the document.
std::array<WordView, 2> effectiveAliveView(const JSONValue* doc) {
  WordView keep = aliveView(doc, "keep");
  WordView force = aliveView(doc, "force");
  const WordView conflicts = both(keep, force);
  if (conflicts.empty()) return {std::move(keep), std::move(force)};
  // A conflict means both lists exist and hold the word with a numeric stamp above 0, so the
  // unchecked dereferences from here to the end of the loop cannot meet a null or a missing
  // number.
  const JSONValue::Object& keepStamps = *wordList(doc, "keep")->object();
  const JSONValue::Object& forceStamps = *wordList(doc, "force")->object();
  WordView toKeep, toForce;
  for (std::string_view word : conflicts) {
    // Keep 200 against force 100 puts the word in toKeep, which is then taken out of force. Equal
    // stamps go to force.
    const double k = *keepStamps.find(word)->second.number();
    const double f = *forceStamps.find(word)->second.number();
    (k > f ? toKeep : toForce).push_back(word);
  }
  // A word leaves the list it lost in.
  return {minus(keep, toForce), minus(force, toKeep)};
}

SyncWordSet strings(const WordView& words) { return SyncWordSet(words.begin(), words.end()); }

JSONValue normalized(const SyncNormalize& normalize, std::string_view section, std::string_view key,
                     const JSONValue& value) {
  return normalize ? normalize(section, key, value) : value;
}

bool hasLocalWords(const SyncLocal& local) {
  return std::any_of(SyncDoc::wordLists.begin(), SyncDoc::wordLists.end(),
                     [&](std::string_view list) { return !listOf(local.words, list).empty(); });
}

bool hasAliveWords(const JSONValue* doc) {
  return std::any_of(
      SyncDoc::wordLists.begin(), SyncDoc::wordLists.end(), [&](std::string_view list) {
        const JSONValue* entries = wordList(doc, list);
        return entries && std::any_of(entries->object()->begin(), entries->object()->end(),
                                      [](const auto& entry) { return isAlive(entry.second); });
      });
}

JSONValue wordChanges(const SyncLocal& local, const JSONValue* shadow, std::int64_t nowMs) {
  // An entirely empty local dictionary never tombstones what the shadow
  // still holds.
  const bool mayRemove = hasLocalWords(local) || !hasAliveWords(shadow);
  JSONValue::Object words;
  for (std::string_view list : SyncDoc::wordLists) {
    const WordView cur = view(listOf(local.words, list));
    // Reads the raw list, not the effective one. A word the shadow has alive in both lists but the
    // local side holds only in keep is therefore seen as removed from force and gets a tombstone
    // there.
    const WordView seen = aliveView(shadow, list);
    const JSONValue* prev = wordList(shadow, list);
    // prev includes tombstones, so a word that was deleted and is added again gets a stamp past
    // its deletion.
    auto stampOf = [&](std::string_view word) {
      return nextStamp(prev ? (*prev)[word] : nullptr, nowMs);
    };
    JSONValue::Object out;
    for (std::string_view word : minus(cur, seen)) out.emplace(word, stampOf(word));
    if (mayRemove) {
      // With the shadow at {a: 100}, local words {b} and time 50, b is posted as 50 and a as -101.
      for (std::string_view word : minus(seen, cur)) out.emplace(word, tombstone(stampOf(word)));
    }
    if (!out.empty()) words.emplace(std::string(list), std::move(out));
  }
  return JSONValue(std::move(words));
}

}  // namespace

bool WordPlan::isEmpty() const {
  return forget.empty() && std::all_of(add.begin(), add.end(),
                                       [](const auto& entry) { return entry.second.empty(); });
}

std::optional<std::string> WordPlan::importJSON() const {
  // Looks at add alone: a plan that only forgets words has nothing to import.
  if (std::all_of(add.begin(), add.end(), [](const auto& entry) { return entry.second.empty(); })) {
    return std::nullopt;
  }
  JSONValue::Object lists;
  for (const auto& [list, words] : add) {
    lists.emplace(list, JSONValue::Array(words.begin(), words.end()));
  }
  return JSONValue(std::move(lists)).description();
}

namespace SyncDoc {

// Copies the words, so the set may outlive doc.
SyncWordSet alive(const JSONValue* doc, std::string_view list) {
  return strings(aliveView(doc, list));
}

SyncWords effectiveAlive(const JSONValue* doc) {
  const std::array<WordView, 2> lists = effectiveAliveView(doc);
  SyncWords out;
  out.emplace("keep", strings(lists[0]));
  out.emplace("force", strings(lists[1]));
  return out;
}

std::optional<JSONValue> registerValue(const JSONValue* doc, std::string_view section,
                                       std::string_view key) {
  const JSONValue* reg = registerObject(doc, section, key);
  return reg ? std::optional<JSONValue>(*(*reg)["v"]) : std::nullopt;
}

JSONValue changes(const SyncLocal& local, const JSONValue* shadow, const JSONValue* server,
                  std::int64_t nowMs, const SyncNormalize& normalize) {
  JSONValue::Object result{{"v", 1}};
  // Without a shadow every local word is posted as an addition and none as a tombstone, whatever
  // the server holds.
  JSONValue words = wordChanges(local, shadow, nowMs);
  if (!words.object()->empty()) result.emplace("words", std::move(words));

  for (const auto& [section, registers] : local.registers) {
    JSONValue::Object secOut;
    for (const auto& [key, reg] : registers) {
      // A local time in the future is capped: at time 1000, a stamp of 1200 becomes 1000 and one
      // of 900 stays. This t is what gets posted when neither branch below finds a stored
      // register.
      std::int64_t t = reg.stampMs ? std::min(*reg.stampMs, nowMs) : nowMs;
      if (!shadow) {
        // The server's value comes back through registerUpdates.
        if (registerObject(server, section, key)) continue;
      } else if (const JSONValue* stored = registerObject(shadow, section, key)) {
        if (normalized(normalize, section, key, *(*stored)["v"]).same(reg.value)) continue;
        // The value differs from the shadow's, so the register's own time gives way to one that is
        // later than the stored stamp.
        t = nextStamp((*stored)["t"], nowMs);
      }
      secOut.emplace(key, JSONValue::Object{{"t", t}, {"v", reg.value.rounded()}});
    }
    if (!secOut.empty()) result.insert_or_assign(section, std::move(secOut));
  }
  return JSONValue(std::move(result));
}

bool isEmpty(const JSONValue& doc) {
  // changes always writes "v", so that key alone means there is nothing to post. A value that is
  // not an object counts as empty too.
  const JSONValue::Object* o = doc.object();
  return !o || std::all_of(o->begin(), o->end(), [](const auto& m) { return m.first == "v"; });
}

WordPlan wordPlan(const SyncWords* before, const SyncWords& current, const JSONValue& server) {
  const std::array<WordView, 2> srv = effectiveAliveView(&server);
  std::array<WordView, 2> cur;
  WordView forget;
  for (std::size_t l = 0; l < wordLists.size(); ++l) {
    cur[l] = view(listOf(current, wordLists[l]));
    WordView gone = minus(cur[l], srv[l]);
    // With before {a}, current {a, b} and a server list without either, a is forgotten and b
    // stays. With a null before, both would be forgotten.
    if (before) {
      const SyncWordSet& was = listOf(*before, wordLists[l]);
      std::erase_if(gone, [&](std::string_view w) { return was.find(w) == was.end(); });
    }
    WordView merged;
    // forget is one set for both lists and does not record which list a word left.
    std::set_union(forget.begin(), forget.end(), gone.begin(), gone.end(),
                   std::back_inserter(merged));
    forget = std::move(merged);
  }
  WordPlan plan;
  for (std::size_t l = 0; l < wordLists.size(); ++l) {
    // Words about to be forgotten count as absent here, so a word moving from keep to force lands
    // in forget and in add for force. The plan therefore works only if forget is applied before
    // add.
    const WordView adds = minus(srv[l], minus(cur[l], forget));
    if (!adds.empty()) {
      plan.add.emplace(std::string(wordLists[l]),
                       std::vector<std::string>(adds.begin(), adds.end()));
    }
  }
  plan.forget.assign(forget.begin(), forget.end());
  return plan;
}

SyncRegisterUpdates registerUpdates(const SyncLocal& local, const SyncLocal* before,
                                    const JSONValue& server, const SyncNormalize& normalize) {
  SyncRegisterUpdates result;
  // Walks the local registers, so a server register with no local counterpart yields no update.
  for (const auto& [section, registers] : local.registers) {
    for (const auto& [key, reg] : registers) {
      const JSONValue* stored = registerObject(&server, section, key);
      if (!stored) continue;
      const JSONValue& s = *(*stored)["v"];
      if (normalized(normalize, section, key, s).same(reg.value)) continue;
      // Before 1, local 2, server 3: the local edit stands. Before 1, local 1, server 3: the 3 is
      // handed out. A register missing from before is updated as well.
      if (before) {
        auto sec = before->registers.find(section);
        if (sec != before->registers.end()) {
          auto was = sec->second.find(key);
          if (was != sec->second.end() && !was->second.value.same(reg.value)) continue;
        }
      }
      // Hands out the value as the server stores it; the normalized form serves only the
      // comparison.
      result[section].emplace(key, s);
    }
  }
  return result;
}

}  // namespace SyncDoc

}  // namespace DrovanelKit

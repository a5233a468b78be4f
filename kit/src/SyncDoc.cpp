#include "SyncDoc.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace DrovanelKit {

namespace {

constexpr std::int64_t kMaxStamp = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinStamp = std::numeric_limits<std::int64_t>::min();

const std::set<std::string> kNoWords;

// |b| + 1, saturating; the magnitude of the lowest value counts as the
// highest.
std::int64_t pastStamp(std::int64_t b) {
  const std::int64_t magnitude = b == kMinStamp ? kMaxStamp : (b < 0 ? -b : b);
  return magnitude == kMaxStamp ? kMaxStamp : magnitude + 1;
}

std::int64_t tombstone(std::int64_t stamp) { return stamp == kMinStamp ? kMaxStamp : -stamp; }

// A stamp later than both now and the stored stamp, when it has a value.
std::int64_t nextStamp(const JSONValue* stored, std::int64_t nowMs) {
  std::optional<std::int64_t> b = stored ? stored->int64() : std::nullopt;
  return b ? std::max(nowMs, pastStamp(*b)) : nowMs;
}

// doc["words"][list] when both are objects.
const JSONValue* wordList(const JSONValue* doc, std::string_view list) {
  const JSONValue* words = doc ? (*doc)["words"] : nullptr;
  const JSONValue* entries = words ? (*words)[list] : nullptr;
  return entries && entries->object() ? entries : nullptr;
}

double stampNumber(const JSONValue* doc, std::string_view list, const std::string& word) {
  const JSONValue* entries = wordList(doc, list);
  const JSONValue* stamp = entries ? (*entries)[word] : nullptr;
  return stamp ? stamp->number().value_or(0) : 0;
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
  return nonEmpty(reg) && (*reg)["v"] ? reg : nullptr;
}

const std::set<std::string>& listOf(const SyncWords& words, std::string_view list) {
  auto it = words.find(list);
  return it == words.end() ? kNoWords : it->second;
}

std::set<std::string> minus(const std::set<std::string>& a, const std::set<std::string>& b) {
  std::set<std::string> out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
  return out;
}

JSONValue normalized(const SyncNormalize& normalize, std::string_view section, std::string_view key,
                     const JSONValue& value) {
  return normalize ? normalize(section, key, value) : value;
}

bool hasLocalWords(const SyncLocal& local) {
  return std::any_of(SyncDoc::wordLists.begin(), SyncDoc::wordLists.end(),
                     [&](std::string_view list) { return !listOf(local.words, list).empty(); });
}

bool hasAliveWords(const JSONValue* doc) {
  return std::any_of(SyncDoc::wordLists.begin(), SyncDoc::wordLists.end(),
                     [&](std::string_view list) { return !SyncDoc::alive(doc, list).empty(); });
}

JSONValue wordChanges(const SyncLocal& local, const JSONValue* shadow, std::int64_t nowMs) {
  // An entirely empty local dictionary never tombstones what the shadow
  // still holds.
  const bool mayRemove = hasLocalWords(local) || !hasAliveWords(shadow);
  JSONValue::Object words;
  for (std::string_view list : SyncDoc::wordLists) {
    const std::set<std::string>& cur = listOf(local.words, list);
    const std::set<std::string> seen = SyncDoc::alive(shadow, list);
    const JSONValue* prev = wordList(shadow, list);
    auto stampOf = [&](const std::string& word) {
      return nextStamp(prev ? (*prev)[word] : nullptr, nowMs);
    };
    JSONValue::Object out;
    for (const std::string& word : minus(cur, seen)) out.emplace(word, stampOf(word));
    if (mayRemove) {
      for (const std::string& word : minus(seen, cur)) out.emplace(word, tombstone(stampOf(word)));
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

std::set<std::string> alive(const JSONValue* doc, std::string_view list) {
  std::set<std::string> out;
  if (const JSONValue* entries = wordList(doc, list)) {
    for (const auto& [word, stamp] : *entries->object()) {
      if (stamp.number().value_or(0) > 0) out.emplace_hint(out.end(), word);
    }
  }
  return out;
}

SyncWords effectiveAlive(const JSONValue* doc) {
  std::set<std::string> keep = alive(doc, "keep");
  std::set<std::string> force = alive(doc, "force");
  for (auto it = keep.begin(); it != keep.end();) {
    auto both = force.find(*it);
    if (both == force.end()) {
      ++it;
    } else if (stampNumber(doc, "keep", *it) > stampNumber(doc, "force", *it)) {
      force.erase(both);
      ++it;
    } else {
      it = keep.erase(it);
    }
  }
  SyncWords out;
  out.emplace("keep", std::move(keep));
  out.emplace("force", std::move(force));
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
  JSONValue words = wordChanges(local, shadow, nowMs);
  if (!words.object()->empty()) result.emplace("words", std::move(words));

  for (const auto& [section, registers] : local.registers) {
    JSONValue::Object secOut;
    for (const auto& [key, reg] : registers) {
      std::int64_t t = reg.stampMs ? std::min(*reg.stampMs, nowMs) : nowMs;
      if (!shadow) {
        // The server's value comes back through registerUpdates.
        if (registerObject(server, section, key)) continue;
      } else if (const JSONValue* stored = registerObject(shadow, section, key)) {
        if (normalized(normalize, section, key, *(*stored)["v"]).same(reg.value)) continue;
        t = nextStamp((*stored)["t"], nowMs);
      }
      secOut.emplace(key, JSONValue::Object{{"t", t}, {"v", reg.value.rounded()}});
    }
    if (!secOut.empty()) result.insert_or_assign(section, std::move(secOut));
  }
  return JSONValue(std::move(result));
}

bool isEmpty(const JSONValue& doc) {
  const JSONValue::Object* o = doc.object();
  return !o || std::all_of(o->begin(), o->end(), [](const auto& m) { return m.first == "v"; });
}

WordPlan wordPlan(const SyncWords* before, const SyncWords& current, const JSONValue& server) {
  const SyncWords srv = effectiveAlive(&server);
  std::set<std::string> forget;
  for (std::string_view list : wordLists) {
    std::set<std::string> gone = minus(listOf(current, list), listOf(srv, list));
    if (before) {
      const std::set<std::string>& was = listOf(*before, list);
      std::erase_if(gone, [&](const std::string& w) { return !was.contains(w); });
    }
    forget.merge(gone);
  }
  WordPlan plan;
  for (std::string_view list : wordLists) {
    const std::set<std::string> kept = minus(listOf(current, list), forget);
    const std::set<std::string> adds = minus(listOf(srv, list), kept);
    if (!adds.empty()) plan.add.emplace(std::string(list), std::vector(adds.begin(), adds.end()));
  }
  plan.forget.assign(forget.begin(), forget.end());
  return plan;
}

SyncRegisterUpdates registerUpdates(const SyncLocal& local, const SyncLocal* before,
                                    const JSONValue& server, const SyncNormalize& normalize) {
  SyncRegisterUpdates result;
  for (const auto& [section, registers] : local.registers) {
    for (const auto& [key, reg] : registers) {
      const JSONValue* stored = registerObject(&server, section, key);
      if (!stored) continue;
      const JSONValue& s = *(*stored)["v"];
      if (normalized(normalize, section, key, s).same(reg.value)) continue;
      if (before) {
        auto sec = before->registers.find(section);
        if (sec != before->registers.end()) {
          auto was = sec->second.find(key);
          if (was != sec->second.end() && !was->second.value.same(reg.value)) continue;
        }
      }
      result[section].emplace(key, s);
    }
  }
  return result;
}

}  // namespace SyncDoc

}  // namespace DrovanelKit

// One sync's document work on the main thread, for a document of 20,000
// words across both lists plus the settings section: reading the reply,
// the change document, the word plan, the register updates and writing the
// shadow. Goal: the set under 20 ms, since the main thread also carries
// typing in tap mode.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "JSONValue.h"
#include "SyncDoc.h"

namespace {

using DrovanelKit::JSONValue;
using DrovanelKit::SyncLocal;
using DrovanelKit::SyncRegister;
using DrovanelKit::SyncWords;
namespace SyncDoc = DrovanelKit::SyncDoc;

constexpr int kWords = 20'000;
constexpr std::int64_t kNowMs = 1'767'139'200'000;

// Letter keys of 4 or 7 letters, distinct for distinct i.
std::string word(int i) {
  std::string w;
  for (int n = i + 26 * 26 * 26; n > 0; n /= 26) w += static_cast<char>('a' + n % 26);
  if (i % 3 == 0) w += "ing";
  return w;
}

struct Fixture {
  JSONValue merged;  // the server's reply, also the next shadow
  JSONValue shadow;  // the previous shadow
  SyncLocal before;  // the local state the changes were computed from
  SyncLocal after;   // the local state after the request
  std::string reply;

  Fixture() {
    JSONValue::Object keep, force, oldKeep, oldForce;
    std::vector<std::string> localKeep, localForce;
    for (int i = 0; i < kWords; ++i) {
      // Three words in five are kept, the rest forced; one in fifty is a
      // tombstone on the server.
      JSONValue::Object& list = i % 5 < 3 ? keep : force;
      JSONValue::Object& old = i % 5 < 3 ? oldKeep : oldForce;
      const std::int64_t stamp = kNowMs - 1000 - i;
      list.emplace(word(i), i % 50 == 0 ? -stamp : stamp);
      // The shadow lacks one word in a hundred.
      if (i % 100 != 1) old.emplace(word(i), stamp - 5000);
      if (i % 50 != 0) (i % 5 < 3 ? localKeep : localForce).push_back(word(i));
    }
    // In the engine's order, as the user dictionary's text lists them.
    for (auto* list : {&localKeep, &localForce}) std::sort(list->begin(), list->end());
    before.words["keep"].insert(localKeep.begin(), localKeep.end());
    before.words["force"].insert(localForce.begin(), localForce.end());
    const JSONValue::Object settings{
        {"auto_switch", JSONValue::Object{{"v", true}, {"t", kNowMs - 10}}},
        {"toggle_key_mac", JSONValue::Object{{"v", "capsLock"}, {"t", kNowMs - 10}}},
        {"theme", JSONValue::Object{{"v", "dark"}, {"t", kNowMs - 10}}},
    };
    merged = JSONValue::Object{{"v", 1},
                               {"words", JSONValue::Object{{"keep", keep}, {"force", force}}},
                               {"settings", settings}};
    shadow = JSONValue::Object{{"v", 1},
                               {"words", JSONValue::Object{{"keep", oldKeep}, {"force", oldForce}}},
                               {"settings", settings}};
    before.registers["settings"] = {{"auto_switch", SyncRegister{true}},
                                    {"toggle_key_mac", SyncRegister{"capsLock"}},
                                    {"theme", SyncRegister{"light"}}};
    after = before;
    after.words["keep"].insert("newword");
    // As they arrive: the reply from the server, the shadow from sync.json.
    reply = merged.data();
    merged = *JSONValue::parse(reply);
    shadow = *JSONValue::parse(shadow.data());
  }
};

const Fixture& fixture() {
  static const Fixture f;
  return f;
}

JSONValue same(std::string_view, std::string_view, const JSONValue& v) { return v; }

void BM_ParseReply(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(JSONValue::parse(f.reply));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.reply.size()));
}
BENCHMARK(BM_ParseReply)->Unit(benchmark::kMillisecond);

void BM_Changes(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    benchmark::DoNotOptimize(SyncDoc::changes(f.before, &f.shadow, nullptr, kNowMs, same));
  }
}
BENCHMARK(BM_Changes)->Unit(benchmark::kMillisecond);

void BM_WordPlan(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    benchmark::DoNotOptimize(SyncDoc::wordPlan(&f.before.words, f.after.words, f.merged));
  }
}
BENCHMARK(BM_WordPlan)->Unit(benchmark::kMillisecond);

void BM_RegisterUpdates(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    benchmark::DoNotOptimize(SyncDoc::registerUpdates(f.after, &f.before, f.merged, same));
  }
}
BENCHMARK(BM_RegisterUpdates)->Unit(benchmark::kMillisecond);

void BM_Data(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(f.merged.data());
}
BENCHMARK(BM_Data)->Unit(benchmark::kMillisecond);

// The whole set as one sync runs it.
void BM_SyncSet(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    JSONValue out = SyncDoc::changes(f.before, &f.shadow, nullptr, kNowMs, same);
    benchmark::DoNotOptimize(out.data());
    std::optional<JSONValue> merged = JSONValue::parse(f.reply);
    benchmark::DoNotOptimize(SyncDoc::wordPlan(&f.before.words, f.after.words, *merged));
    benchmark::DoNotOptimize(SyncDoc::registerUpdates(f.after, &f.before, *merged, same));
    benchmark::DoNotOptimize(merged->data());
  }
}
BENCHMARK(BM_SyncSet)->Unit(benchmark::kMillisecond);

}  // namespace

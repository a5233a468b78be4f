// FstMap::get on a 300,000-word map built from Debian's wamerican-huge list,
// for words in random order: hits, and real words left out of the map.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "fst/fst.h"
#include "fst_builder.h"

namespace {

constexpr const char* kWordList = "/usr/share/dict/american-english-huge";
constexpr std::size_t kMapWords = 300000;

struct Fixture {
  std::vector<std::uint8_t> bytes;
  drovanel_core::fst::FstMap map;
  std::vector<std::string> hits;
  std::vector<std::string> misses;
};

const Fixture* fixture() {
  static const Fixture* f = []() -> const Fixture* {
    std::ifstream in(kWordList);
    std::vector<std::string> words;
    for (std::string w; std::getline(in, w);) words.push_back(w);
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    if (words.size() <= kMapWords) return nullptr;
    std::mt19937_64 rng(42);
    std::shuffle(words.begin(), words.end(), rng);
    auto* fx = new Fixture;
    fx->hits.assign(words.begin(), words.begin() + kMapWords);
    fx->misses.assign(words.begin() + kMapWords, words.end());
    std::vector<std::string> sorted = fx->hits;
    std::sort(sorted.begin(), sorted.end());
    drovanel_tools::fst::Builder b;
    for (const auto& w : sorted) b.insert(w, rng() % 256);
    fx->bytes = b.finish();
    fx->map = *drovanel_core::fst::FstMap::open(fx->bytes);
    return fx;
  }();
  return f;
}

void run_gets(benchmark::State& state, bool hit) {
  const Fixture* f = fixture();
  if (!f) {
    state.SkipWithError("needs the word list of the wamerican-huge package");
    return;
  }
  const auto& words = hit ? f->hits : f->misses;
  std::size_t i = 0;
  std::int64_t found = 0;
  for (auto _ : state) {
    const auto v = f->map.get(words[i]);
    found += v.has_value();
    benchmark::DoNotOptimize(v);
    if (++i == words.size()) i = 0;
  }
  if (found != (hit ? state.iterations() : 0)) state.SkipWithError("wrong lookup results");
  state.counters["map_bytes"] = static_cast<double>(f->bytes.size());
}

void BM_GetHit(benchmark::State& state) { run_gets(state, true); }
void BM_GetMiss(benchmark::State& state) { run_gets(state, false); }

}  // namespace

BENCHMARK(BM_GetHit);
BENCHMARK(BM_GetMiss);

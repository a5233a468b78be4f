// Lexicon lookups over the built-in lexicon: bigram costs, word costs, prefix
// walks, completions, and parsing the payload with and without verification.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "lexicon/embedded_data.h"
#include "lexicon/lexicon.h"

namespace {

namespace lexicon = drovanel_core::lexicon;
using lexicon::Lex;

// Some words of a map: the cheapest below every first byte.
std::vector<std::string> sample(const drovanel_core::fst::FstMap& map) {
  std::vector<std::string> out;
  for (int b = 1; b < 256; ++b) {
    const char c = static_cast<char>(b);
    for (auto& w : lexicon::complete(map, std::string_view(&c, 1), 64)) out.push_back(std::move(w));
  }
  std::shuffle(out.begin(), out.end(), std::mt19937_64(7));
  return out;
}

void BM_KoBigram(benchmark::State& state) {
  const Lex& lex = Lex::embedded();
  std::mt19937 rng(1);
  std::vector<std::uint32_t> ids(4096);
  for (auto& id : ids) id = rng() % 11224;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lex.ko_bigram(ids[i % 4096], ids[(i + 1) % 4096]));
    ++i;
  }
}
BENCHMARK(BM_KoBigram);

void BM_EnDict(benchmark::State& state) {
  const Lex& lex = Lex::embedded();
  const auto words = sample(lex.english());
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(lex.en_dict(words[i++ % words.size()]));
}
BENCHMARK(BM_EnDict);

void BM_KoDict(benchmark::State& state) {
  const Lex& lex = Lex::embedded();
  const auto words = sample(lex.korean());
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(lex.ko_dict(words[i++ % words.size()]));
}
BENCHMARK(BM_KoDict);

void BM_Walk64(benchmark::State& state) {
  const Lex& lex = Lex::embedded();
  const auto words = sample(lex.english());
  std::uint32_t buf[64];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lexicon::walk(lex.english(), words[i++ % words.size()], buf));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Walk64);

void BM_KoComplete8(benchmark::State& state) {
  const Lex& lex = Lex::embedded();
  auto words = sample(lex.korean());
  for (auto& w : words) w.resize(std::min<std::size_t>(w.size(), 3));  // one syllable
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(lex.ko_complete(words[i++ % words.size()], 8));
}
BENCHMARK(BM_KoComplete8);

void BM_Parse(benchmark::State& state) {
  const auto bytes = drovanel_core::embedded::payload();
  const bool verify = state.range(0) != 0;
  for (auto _ : state) {
    auto lex =
        Lex::from_payload(bytes, drovanel_core::base::mapped::Storage::of_static(bytes), verify);
    benchmark::DoNotOptimize(lex.ok());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Parse)->Arg(0)->Arg(1);

}  // namespace

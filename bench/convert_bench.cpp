// convert_text over 1k, 10k and 100k characters of mixed text on the built-in
// lexicon: the sentences of data/dev-sample.txt, each once as typed keys and
// once in Hangul, repeated; and the same text without its white space, as one
// token. The per_char counter is the time per character; it stays flat as the
// text grows.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "drovanel/base/utf8.h"
#include "engine/engine.h"
#include "hangul/hangul.h"
#include "sample_text.h"

namespace e = drovanel_core::engine;

namespace {

// One round of the sample: each sentence as keys, then as written.
std::string sample_round() {
  std::string text;
  for (const std::string& sentence : drovanel_bench::sample_sentences()) {
    text += drovanel_core::hangul::hangul_to_keys(sentence);
    text += '\n';
    text += sentence;
    text += '\n';
  }
  return text;
}

// The first n characters of the sample repeated (without white space unless
// spaces).
std::string mixed_text(std::size_t n, bool spaces) {
  const std::string round = sample_round();
  if (round.empty()) return {};
  std::string text;
  for (std::size_t i = 0, chars = 0; chars < n;) {
    if (i == round.size()) i = 0;
    std::size_t len;
    const char32_t c = drovanel_core::base::utf8::decode(round, i, len);
    if (spaces || (c != ' ' && c != '\n')) {
      text.append(round, i, len);
      ++chars;
    }
    i += len;
  }
  return text;
}

void BM_ConvertText(benchmark::State& state, std::uint8_t mode, bool spaces) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::string text = mixed_text(n, spaces);
  if (text.empty()) {
    state.SkipWithError("data/dev-sample.txt not found");
    return;
  }
  auto eng = e::Engine::create(std::nullopt);
  for (auto _ : state) benchmark::DoNotOptimize(eng->convert_text(text, e::convert_mode(mode)));
  state.counters["per_char"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_ConvertText, automatic, std::uint8_t{0}, true)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertText, to_korean, std::uint8_t{1}, true)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertText, to_english, std::uint8_t{2}, true)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertText, one_token, std::uint8_t{0}, false)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

// The word decision on the built-in lexicon: analyze_with_picks on 10-key
// words while they are typed (the call after every key) and when they are
// finished, and decide_segment alone. Goal: under 10 us per call.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "decide/analyze.h"
#include "decide/segment.h"
#include "lexicon/lexicon.h"

namespace {

namespace d = drovanel_core::decide;
using drovanel_core::lexicon::Lex;

// 10 keys each: Korean, English, English with a Korean particle, and keys
// that are neither.
const std::vector<std::string>& words() {
  static const std::vector<std::string> w = {
      "dlTtmqslek",  // 있습니다
      "tkdydgkatn",  // 사용함수
      "rlsmddmfdl",  // 기능을이
      "everything", "characters", "Everything",
      "serverdptj",  // server에서
      "Windowfmf.",  // Window를.
      "qwxzpvmbtk",
      "iframedms,",  // iframe은,
  };
  return w;
}

void run(benchmark::State& state, std::uint8_t complete, d::Lang around) {
  const Lex& lex = Lex::embedded();
  d::warm_up();
  d::Analysis out;
  d::DecideCtx ctx;
  ctx.lex = &lex;
  ctx.around = around;
  ctx.complete = complete;
  const d::NoUser none;
  ctx.user = &none;
  const auto& w = words();
  for (const auto& k : w) d::analyze_with_picks(k, ctx, out.picks, false, out);
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& keys = w[i++ % w.size()];
    ctx.prev = out.picks.empty() ? std::nullopt : std::optional(out.picks.back());
    d::analyze_with_picks(keys, ctx, {}, false, out);
    benchmark::DoNotOptimize(out.text.data());
  }
}

void BM_AnalyzeTyping(benchmark::State& state) { run(state, 0, d::Lang::Korean); }
BENCHMARK(BM_AnalyzeTyping);
void BM_AnalyzeTypingEnglish(benchmark::State& state) { run(state, 0, d::Lang::English); }
BENCHMARK(BM_AnalyzeTypingEnglish);
void BM_AnalyzeFinished(benchmark::State& state) { run(state, 1, d::Lang::Korean); }
BENCHMARK(BM_AnalyzeFinished);
void BM_AnalyzeFinishedEnglish(benchmark::State& state) { run(state, 1, d::Lang::English); }
BENCHMARK(BM_AnalyzeFinishedEnglish);

void BM_DecideSegment(benchmark::State& state) {
  const Lex& lex = Lex::embedded();
  const d::NoUser none;
  const d::SegCtx ctx{.lex = &lex, .lean_ko = true, .complete = true};
  const auto& w = words();
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& keys = w[i++ % w.size()];
    benchmark::DoNotOptimize(d::decide_segment(keys.substr(0, 10), ctx, none));
  }
}
BENCHMARK(BM_DecideSegment);

}  // namespace

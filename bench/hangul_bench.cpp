#include <benchmark/benchmark.h>

#include "hangul/hangul.h"

namespace h = drovanel_core::hangul;

// A 10-key word: 안녕하세 + ㅛ.
static void BM_ComposeInto10Keys(benchmark::State& state) {
  h::HBuf buf;
  for (auto _ : state) {
    h::compose_into("dkssudgktp", buf);
    benchmark::DoNotOptimize(buf.len);
  }
  state.counters["ns_per_key"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 10,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComposeInto10Keys);

// Types the mixed Korean and English sentences of data/dev-sample.txt key by
// key through key_ref on the built-in lexicon and reports the median and the
// 99th percentile time per key.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "drovanel/base/utf8.h"
#include "engine/engine.h"
#include "hangul/hangul.h"
#include "sample_text.h"

namespace e = drovanel_core::engine;

namespace {

void BM_EngineKeyRef(benchmark::State& state) {
  const std::vector<std::uint32_t> keys = drovanel_bench::sample_keys();
  if (keys.empty()) {
    state.SkipWithError("data/dev-sample.txt not found");
    return;
  }
  auto eng = e::Engine::create(std::nullopt);
  for (const std::uint32_t k : keys) eng->key_ref(k, k >= 'A' && k <= 'Z' ? e::kKeyShift : 0);
  eng->reset();

  std::vector<double> ns;
  ns.reserve(keys.size() * static_cast<std::size_t>(state.max_iterations));
  for (auto _ : state) {
    for (const std::uint32_t k : keys) {
      const auto t0 = std::chrono::steady_clock::now();
      const e::Edit& ed = eng->key_ref(k, k >= 'A' && k <= 'Z' ? e::kKeyShift : 0);
      const auto t1 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(ed.back);
      ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
    }
    eng->reset();
  }
  state.counters["keys"] = static_cast<double>(keys.size());
  drovanel_bench::report_key_times(state, ns);
}
BENCHMARK(BM_EngineKeyRef)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

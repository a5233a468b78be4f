// Types the mixed Korean and English sentences of data/dev-sample.txt key by
// key through drv_key on a session with its own data directory (polls,
// dictionary and statistics writes included; the clock runs for real) and
// reports the median and the 99th percentile time per key.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "drovanel/drv.hpp"
#include "sample_text.h"

namespace {

std::uint32_t kind_of(std::uint32_t k) {
  switch (k) {
    case ' ': return DRV_KEY_SPACE;
    case '\n': return DRV_KEY_ENTER;
    default: return DRV_KEY_CHARACTER;
  }
}

void BM_DrvKey(benchmark::State& state) {
  const std::vector<std::uint32_t> keys = drovanel_bench::sample_keys();
  if (keys.empty()) {
    state.SkipWithError("data/dev-sample.txt not found");
    return;
  }
  std::string dir = std::filesystem::temp_directory_path() / "drv-bench-XXXXXX";
  if (!::mkdtemp(dir.data())) {
    state.SkipWithError("no temporary directory");
    return;
  }
  {
    auto ses = drovanel::drv::make_session("bench.exe", dir.c_str());
    std::vector<double> ns;
    ns.reserve(keys.size() * static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
      for (const std::uint32_t k : keys) {
        const std::uint32_t mods = k >= 'A' && k <= 'Z' ? DRV_MOD_SHIFT : 0;
        const auto t0 = std::chrono::steady_clock::now();
        const DrvOut out = drv_key(ses.get(), kind_of(k), k, mods, DRV_MODE_AUTO);
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(out.text);
        ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
      }
      drv_terminated(ses.get());
    }
    state.counters["keys"] = static_cast<double>(keys.size());
    drovanel_bench::report_key_times(state, ns);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_DrvKey)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

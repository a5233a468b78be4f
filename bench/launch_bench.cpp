// The companion's start on fakes with the built-in lexicon: from making
// the shell to the tray item's first state, the engine made and loaded, the
// settings applied and every observer registered (goal under 300 ms). The
// tray on the session bus adds its registration, measured by its own tests.
#include <benchmark/benchmark.h>

#include "ShellFixture.h"

namespace {

void BM_LaunchToTrayItem(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto f = std::make_unique<Drovanel::ShellFixture>();
    f->imeMode();
    f->writeSettings(R"({"onboardingDone": true})");
    state.ResumeTiming();
    f->launch();
    if (f->tray.states.empty()) state.SkipWithError("no tray state");
    benchmark::DoNotOptimize(f->tray.states.back());
    state.PauseTiming();
    f.reset();
    state.ResumeTiming();
  }
  state.SetLabel("start to the first tray state");
}
BENCHMARK(BM_LaunchToTrayItem)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

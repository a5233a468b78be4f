// Types the sentences of data/dev-sample.txt key by key into the tap
// callback of the key controller (the built-in lexicon's engine, fake event
// system, app, focus and sources) and reports the median and the 99th
// percentile time per key. Injections run between keys, outside the timing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <vector>

#include "DrovEngine.h"
#include "KeyController.h"
#include "KeyMap.h"
#include "fake/FakeAccessibility.h"
#include "fake/FakeApp.h"
#include "fake/FakeEventSystem.h"
#include "fake/FakeInputSources.h"
#include "fake/FakePasteboard.h"
#include "fake/FakeWorkspace.h"
#include "fake/ManualLoop.h"
#include "fake/VirtualClock.h"
#include "sample_text.h"

namespace {

using namespace DrovanelPlatform;

void BM_TapCallback(benchmark::State& state) {
  const std::vector<std::uint32_t> keys = drovanel_bench::sample_keys();
  if (keys.empty()) {
    state.SkipWithError("data/dev-sample.txt not found");
    return;
  }
  std::map<std::uint32_t, std::pair<std::uint16_t, bool>> codes;  // char -> key, shift
  for (auto& k : DrovanelKit::KeyMap::table) {
    codes[k.unshifted] = {k.keyCode, false};
    codes.try_emplace(k.shifted, k.keyCode, true);
  }
  VirtualClock clock;
  ManualLoop loop{clock};
  FakeEventSystem events;
  FakePasteboard pasteboard;
  FakeAccessibility access;
  FakeWorkspace workspace;
  FakeInputSources sources;
  FakeApp app{events, pasteboard, access, 10};
  workspace.apps = {{10, "org.gnome.gedit", "Text Editor"}};
  workspace.frontmostPid = 10;
  sources.current = "com.apple.keylayout.ABC";
  Drovanel::AX ax{access, workspace, sources};
  Drovanel::FocusTracker focus{ax, workspace, clock, [] { return DrovanelKit::AppPolicy{}; }};
  DrovanelKit::DrovEngine engine;
  DrovanelKit::KeyPipeline pipeline{engine};
  Drovanel::KeyController controller{pipeline, focus, {events, loop, sources}};

  std::vector<double> ns;
  for (auto _ : state) {
    for (const std::uint32_t k : keys) {
      KeyEventValue e;
      if (k == '\n') {  // Return ends the sentence
        e.keyCode = DrovanelKit::KeyMap::returnKey;
        e.text = u"\r";
      } else {
        auto it = codes.find(k);
        if (it == codes.end()) continue;
        e.keyCode = it->second.first;
        e.flags = it->second.second ? KeyEventFlag::shift : 0;
        e.text = std::u16string(1, static_cast<char16_t>(k));
      }
      const auto t0 = std::chrono::steady_clock::now();
      auto out = controller.handle(e);
      const auto t1 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(out);
      ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
      clock.advance(Duration(0.1));
      loop.runUntilIdle();
    }
    app.setText(u"");
  }
  state.counters["keys"] = static_cast<double>(keys.size());
  drovanel_bench::report_key_times(state, ns);
}
BENCHMARK(BM_TapCallback)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

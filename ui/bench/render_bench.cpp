// Lays out and renders a settings-window-sized tree (480 x 680, about 300
// nodes: texts, rows, toggles, cards with two shadow layers) at scale 1.
// Goal: a median under 10 ms, so springs animate at 60 Hz.
#include <benchmark/benchmark.h>

#include "render/Renderer.h"
#include "testing/Harness.h"
#include "testing/SampleScenes.h"

namespace DrovanelUI {
namespace {

constexpr Size windowSize{480, 680};

// Holds what a benchmark run reuses: one bitmap, a cairo context on it, a layout engine and a
// renderer. image is declared first, so it exists before the constructor body makes the context
// and outlives the cairo_destroy in the destructor.
struct Frame {
  Frame() : layout(testTextEngine()), renderer(testTextEngine()) {
    cr = cairo_create(image.surface());
  }
  ~Frame() { cairo_destroy(cr); }
  void draw(const View& v) {
    const LayoutTree& t = layout.layout(v, windowSize);
    // CLEAR is set inside a save and restore pair, so the bitmap is wiped and the renderer then
    // draws with the operator the context had before.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);
    renderer.draw(cr, t, Appearance::light);
    nodes = t.size();
  }
  Bitmap image = *Bitmap::create(BitmapFormat::argb, 480, 680);
  cairo_t* cr = nullptr;
  LayoutEngine layout;
  Renderer renderer;
  std::size_t nodes = 0;
};

void BM_LayoutAndRender(benchmark::State& state) {
  Frame f;
  const View v = sampleSettingsWindow();
  // One draw before the loop keeps first-use work, such as filling caches, out of the timings.
  f.draw(v);
  for (auto _ : state) {
    f.draw(v);
    benchmark::DoNotOptimize(f.image.surface());
  }
  state.counters["nodes"] = double(f.nodes);
}
BENCHMARK(BM_LayoutAndRender)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_BuildLayoutAndRender(benchmark::State& state) {
  Frame f;
  f.draw(sampleSettingsWindow());
  for (auto _ : state) {
    // The tree is built inside the timed loop here, so the gap to BM_LayoutAndRender shows what
    // building costs.
    f.draw(sampleSettingsWindow());
    benchmark::DoNotOptimize(f.image.surface());
  }
}
BENCHMARK(BM_BuildLayoutAndRender)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_LayoutOnly(benchmark::State& state) {
  LayoutEngine layout(testTextEngine());
  const View v = sampleSettingsWindow();
  layout.layout(v, windowSize);
  for (auto _ : state) benchmark::DoNotOptimize(layout.layout(v, windowSize).size());
}
BENCHMARK(BM_LayoutOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace DrovanelUI

#include "linux/GLibLoop.h"

#include <glib-unix.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "SerialQueue.h"

namespace DrovanelPlatform {

namespace {

// Items run per dispatch before the loop looks at its other sources again.
constexpr int kItemsPerDispatch = 64;

// The loop's items as one GSource, so that they run in the schedule's order
// whatever GLib's order of ready sources.
struct ItemSource {
  GSource base;
  Schedule* schedule;
  const Clock* clock;
};

ItemSource& items(GSource* source) { return *reinterpret_cast<ItemSource*>(source); }

gboolean prepare(GSource* source, gint* timeout) {
  std::optional<double> next = items(source).schedule->nextDue();
  if (!next) {
    *timeout = -1;
    return FALSE;
  }
  const double left = *next - items(source).clock->uptime();
  if (left <= 0) {
    *timeout = 0;
    return TRUE;
  }
  *timeout = static_cast<gint>(std::min(std::ceil(left * 1000.0), double(G_MAXINT)));
  return FALSE;
}

gboolean check(GSource* source) {
  std::optional<double> next = items(source).schedule->nextDue();
  return next && *next <= items(source).clock->uptime();
}

gboolean dispatch(GSource* source, GSourceFunc, gpointer) {
  for (int i = 0; i < kItemsPerDispatch && items(source).schedule->runOne(); ++i) {}
  return G_SOURCE_CONTINUE;
}

GSourceFuncs itemFuncs = {&prepare, &check, &dispatch, nullptr, nullptr, nullptr};

gboolean signalArrived(gpointer fn) {
  (*static_cast<Task*>(fn))();
  return G_SOURCE_CONTINUE;
}

}  // namespace

struct GLibLoop::SignalWatch {
  Task fn;
  GSource* source = nullptr;
};

GLibLoop::GLibLoop(const Clock& clock, GMainContext* context)
    : clock_(clock),
      context_(g_main_context_ref(context ? context : g_main_context_default())),
      loop_(g_main_loop_new(context_, FALSE)),
      schedule_(clock),
      items_(g_source_new(&itemFuncs, sizeof(ItemSource))) {
  items(items_).schedule = &schedule_;
  items(items_).clock = &clock_;
  g_source_set_name(items_, "drovanel items");
  g_source_attach(items_, context_);
  GMainContext* ctx = context_;
  schedule_.setWake([ctx] { g_main_context_wakeup(ctx); });
}

GLibLoop::~GLibLoop() {
  workers_.reset();
  for (const std::unique_ptr<SignalWatch>& watch : signals_) {
    g_source_destroy(watch->source);
    g_source_unref(watch->source);
  }
  schedule_.setWake(nullptr);
  g_source_destroy(items_);
  g_source_unref(items_);
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

void GLibLoop::post(Task fn) { schedule_.post(std::move(fn)); }

Cancel GLibLoop::postAfter(Duration delay, Task fn) {
  return schedule_.after(delay, std::move(fn));
}

Timer GLibLoop::repeating(Duration interval, Task fn) {
  return schedule_.repeating(interval, std::move(fn));
}

bool GLibLoop::onSignal(int signo, Task fn) {
  if (!watchableSignal(signo)) return false;
  auto watch = std::make_unique<SignalWatch>();
  watch->fn = std::move(fn);
  watch->source = g_unix_signal_source_new(signo);
  g_source_set_callback(watch->source, &signalArrived, &watch->fn, nullptr);
  g_source_attach(watch->source, context_);
  signals_.push_back(std::move(watch));
  return true;
}

void GLibLoop::run() { g_main_loop_run(loop_); }

void GLibLoop::quit() { g_main_loop_quit(loop_); }

std::unique_ptr<TaskQueue> GLibLoop::serialQueue(std::string label) {
  return std::make_unique<SerialQueue>(std::move(label), clock_);
}

TaskQueue& GLibLoop::workers() {
  if (!workers_) workers_ = std::make_unique<Workers>(clock_);
  return *workers_;
}

}  // namespace DrovanelPlatform

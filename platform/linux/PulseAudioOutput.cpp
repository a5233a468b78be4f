#include "linux/PulseAudioOutput.h"

#include <pthread.h>
#include <pulse/pulseaudio.h>
#include <sched.h>

#include <utility>

namespace DrovanelPlatform {

namespace {

constexpr std::uint32_t kFrameBytes = 2 * sizeof(float);
constexpr std::uint32_t kLatencyMs = 10;
constexpr std::uint32_t kRequestFrames = 256;

// Real-time scheduling when the system grants it; the thread runs on as it
// is when refused.
void ask_for_real_time() {
  sched_param p{};
  p.sched_priority = sched_get_priority_min(SCHED_FIFO);
  pthread_setschedparam(pthread_self(), SCHED_FIFO, &p);
}

}  // namespace

struct PulseAudioOutput::Connection {
  pa_threaded_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  pa_stream* stream = nullptr;
  Render render;
  std::atomic<std::uint32_t>* underflows = nullptr;
  bool real_time_asked = false;

  ~Connection() {
    if (!loop) return;
    pa_threaded_mainloop_lock(loop);
    if (stream) {
      pa_stream_disconnect(stream);
      pa_stream_unref(stream);
    }
    if (context) {
      pa_context_disconnect(context);
      pa_context_unref(context);
    }
    pa_threaded_mainloop_unlock(loop);
    // Joins the thread: no callback runs after this.
    pa_threaded_mainloop_stop(loop);
    pa_threaded_mainloop_free(loop);
  }

  static void on_context(pa_context*, void* self) {
    pa_threaded_mainloop_signal(static_cast<Connection*>(self)->loop, 0);
  }

  static void on_stream(pa_stream*, void* self) {
    pa_threaded_mainloop_signal(static_cast<Connection*>(self)->loop, 0);
  }

  static void on_underflow(pa_stream*, void* self) {
    static_cast<Connection*>(self)->underflows->fetch_add(1);
  }

  static void on_write(pa_stream* s, std::size_t nbytes, void* self) {
    auto* c = static_cast<Connection*>(self);
    if (!c->real_time_asked) {
      c->real_time_asked = true;
      ask_for_real_time();
    }
    while (nbytes >= kFrameBytes) {
      void* data = nullptr;
      std::size_t n = nbytes;
      if (pa_stream_begin_write(s, &data, &n) < 0 || !data) return;
      n -= n % kFrameBytes;
      if (n == 0) {
        pa_stream_cancel_write(s);
        return;
      }
      c->render(static_cast<float*>(data), static_cast<std::uint32_t>(n / kFrameBytes));
      pa_stream_write(s, data, n, nullptr, 0, PA_SEEK_RELATIVE);
      nbytes = n < nbytes ? nbytes - n : 0;
    }
  }

  // Waits on the locked loop until the context or stream leaves its
  // connecting states; true when it is ready.
  bool wait_context() {
    for (;;) {
      pa_context_state_t st = pa_context_get_state(context);
      if (st == PA_CONTEXT_READY) return true;
      if (!PA_CONTEXT_IS_GOOD(st)) return false;
      pa_threaded_mainloop_wait(loop);
    }
  }

  bool wait_stream() {
    for (;;) {
      pa_stream_state_t st = pa_stream_get_state(stream);
      if (st == PA_STREAM_READY) return true;
      if (!PA_STREAM_IS_GOOD(st)) return false;
      pa_threaded_mainloop_wait(loop);
    }
  }

  std::string failure() const {
    return pa_strerror(context ? pa_context_errno(context) : PA_ERR_INTERNAL);
  }

  bool open(std::uint32_t rate, std::string& error) {
    loop = pa_threaded_mainloop_new();
    if (!loop) {
      error = "no main loop";
      return false;
    }
    context = pa_context_new(pa_threaded_mainloop_get_api(loop), "drovanel");
    if (!context) {
      error = "no context";
      return false;
    }
    pa_context_set_state_callback(context, on_context, this);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
      error = failure();
      return false;
    }
    pa_threaded_mainloop_lock(loop);
    bool ok = pa_threaded_mainloop_start(loop) >= 0 && wait_context() && connect(rate);
    if (!ok) error = failure();
    pa_threaded_mainloop_unlock(loop);
    return ok;
  }

  bool connect(std::uint32_t rate) {
    pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, rate, 2};
    stream = pa_stream_new(context, "key sounds", &spec, nullptr);
    if (!stream) return false;
    pa_stream_set_state_callback(stream, on_stream, this);
    pa_stream_set_write_callback(stream, on_write, this);
    pa_stream_set_underflow_callback(stream, on_underflow, this);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = rate * kLatencyMs / 1000 * kFrameBytes;
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = kRequestFrames * kFrameBytes;
    attr.fragsize = static_cast<std::uint32_t>(-1);
    auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE);
    if (pa_stream_connect_playback(stream, nullptr, &attr, flags, nullptr, nullptr) < 0) {
      return false;
    }
    return wait_stream();
  }
};

PulseAudioOutput::PulseAudioOutput() = default;

PulseAudioOutput::~PulseAudioOutput() { stop(); }

bool PulseAudioOutput::start(std::uint32_t rate, Render render) {
  stop();
  error_.clear();
  underflows_ = 0;
  auto c = std::make_unique<Connection>();
  c->render = std::move(render);
  c->underflows = &underflows_;
  if (!c->open(rate, error_)) return false;
  connection_ = std::move(c);
  return true;
}

void PulseAudioOutput::stop() { connection_.reset(); }

}  // namespace DrovanelPlatform

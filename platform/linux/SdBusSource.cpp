#include "linux/SdBusSource.h"

#include <algorithm>
#include <cstdint>

namespace DrovanelPlatform {

namespace {

// The bus connection as a GSource of the loop's context: its fd, the
// events it waits for and its own time-out.
struct BusSource {
  GSource base;
  sd_bus* bus;
  GPollFD fd;
};

BusSource& busSource(GSource* source) { return *reinterpret_cast<BusSource*>(source); }

bool timedOut(sd_bus* bus, gint* timeout) {
  std::uint64_t at = 0;
  if (sd_bus_get_timeout(bus, &at) <= 0 || at == UINT64_MAX) {
    if (timeout) *timeout = -1;
    return false;
  }
  const std::uint64_t now = static_cast<std::uint64_t>(g_get_monotonic_time());
  if (at <= now) {
    if (timeout) *timeout = 0;
    return true;
  }
  if (timeout)
    *timeout = static_cast<gint>(std::min<std::uint64_t>((at - now + 999) / 1000, G_MAXINT));
  return false;
}

gboolean prepareBus(GSource* source, gint* timeout) {
  BusSource& s = busSource(source);
  const int events = sd_bus_get_events(s.bus);
  s.fd.events = static_cast<gushort>(events > 0 ? events : 0);
  return timedOut(s.bus, timeout);
}

gboolean checkBus(GSource* source) {
  BusSource& s = busSource(source);
  return s.fd.revents != 0 || timedOut(s.bus, nullptr);
}

gboolean dispatchBus(GSource* source, GSourceFunc, gpointer) {
  BusSource& s = busSource(source);
  int r;
  while ((r = sd_bus_process(s.bus, nullptr)) > 0) {}
  return r < 0 ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

GSourceFuncs busFuncs = {&prepareBus, &checkBus, &dispatchBus, nullptr, nullptr, nullptr};

}  // namespace

GSource* attachBusSource(sd_bus* bus, GMainContext* context, const char* name) {
  GSource* source = g_source_new(&busFuncs, sizeof(BusSource));
  busSource(source).bus = bus;
  busSource(source).fd = GPollFD{sd_bus_get_fd(bus), 0, 0};
  g_source_add_poll(source, &busSource(source).fd);
  g_source_set_name(source, name);
  g_source_attach(source, context);
  return source;
}

}  // namespace DrovanelPlatform

/*
 * Serves an sd-bus connection from a GLib main context and opens such connections. Before each
 * poll prepareBus asks the bus which events and time-out it wants; checkBus then decides whether
 * dispatchBus runs, which processes messages and so calls the slots' callbacks. ServedBus pairs a
 * connection with its source and takes both down in the needed order.
 */
#include "linux/SdBusSource.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace DrovanelPlatform {

namespace {

// The bus connection as a GSource of the loop's context: its fd, the
// events it waits for and its own time-out.
struct BusSource {
  // This must stay the first member: GLib hands out a GSource pointer, which busSource casts to
  // the whole struct.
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
  // The bus gives an absolute monotonic time in microseconds, on the same clock as now.
  if (at <= now) {
    if (timeout) *timeout = 0;
    return true;
  }
  // Rounded up to milliseconds: 1500 µs left gives (1500 + 999) / 1000 = 2 ms. Rounding down would
  // wake the loop before the time is due and make it spin.
  if (timeout)
    *timeout = static_cast<gint>(std::min<std::uint64_t>((at - now + 999) / 1000, G_MAXINT));
  return false;
}

gboolean prepareBus(GSource* source, gint* timeout) {
  BusSource& s = busSource(source);
  const int events = sd_bus_get_events(s.bus);
  // The wanted events change, for example while output is queued, so they are set anew before each
  // poll. An error counts as no events.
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
  // Runs until nothing is left, because messages already read into memory no longer make the fd
  // readable.
  while ((r = sd_bus_process(s.bus, nullptr)) > 0) {}
  return r < 0 ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

GSourceFuncs busFuncs = {&prepareBus, &checkBus, &dispatchBus, nullptr, nullptr, nullptr};

}  // namespace

GSource* attachBusSource(sd_bus* bus, GMainContext* context, const char* name) {
  GSource* source = g_source_new(&busFuncs, sizeof(BusSource));
  busSource(source).bus = bus;
  busSource(source).fd = GPollFD{sd_bus_get_fd(bus), 0, 0};
  // GLib keeps this pointer, so the GPollFD lives inside the source itself.
  g_source_add_poll(source, &busSource(source).fd);
  g_source_set_name(source, name);
  g_source_attach(source, context);
  return source;
}

namespace {

int openAt(const std::string& address, sd_bus** out) {
  sd_bus* bus = nullptr;
  int r = sd_bus_new(&bus);
  if (r < 0) return r;
  // The bus-client flag makes the connection say hello to the bus daemon, and must be set before
  // the start.
  if ((r = sd_bus_set_address(bus, address.c_str())) < 0 ||
      (r = sd_bus_set_bus_client(bus, 1)) < 0 || (r = sd_bus_start(bus)) < 0) {
    sd_bus_unref(bus);
    return r;
  }
  *out = bus;
  return 0;
}

}  // namespace

int openBus(const BusAddress& where, sd_bus** out) {
  // An address wins over the kind.
  if (!where.address.empty()) return openAt(where.address, out);
  if (where.kind == BusAddress::Kind::system) return sd_bus_open_system(out);
  return sd_bus_open_user(out);
}

int ServedBus::open(const BusAddress& where, GMainContext* context, const char* name) {
  close();
  sd_bus* bus = nullptr;
  const int r = openBus(where, &bus);
  if (r < 0) return r;
  bus_ = bus;
  source_ = attachBusSource(bus_, context, name);
  return 0;
}

void ServedBus::close() {
  // The source goes before the bus it polls. Both pointers end up null, so a second close does
  // nothing.
  if (source_) {
    g_source_destroy(source_);
    g_source_unref(source_);
    source_ = nullptr;
  }
  bus_ = sd_bus_flush_close_unref(bus_);
}

}  // namespace DrovanelPlatform

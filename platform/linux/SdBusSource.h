#pragma once
// An sd-bus connection served from a GLib main context: its fd and its
// time-out as one GSource.
#include <glib.h>
#include <systemd/sd-bus.h>

#include <memory>
#include <string>

namespace DrovanelPlatform {

// Attaches bus to context; the caller destroys and unrefs the source
// before it closes the bus.
GSource* attachBusSource(sd_bus* bus, GMainContext* context, const char* name);

// Which bus a backend joins: the user's session bus or the system bus, or
// in its place the bus at address (a test's private bus).
struct BusAddress {
  enum class Kind { session, system };
  Kind kind = Kind::session;
  std::string address;
};

// A client connection to that bus, not served: 0, or a negative errno.
int openBus(const BusAddress& where, sd_bus** out);

struct BusSlotUnref {
  void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};
using BusSlot = std::unique_ptr<sd_bus_slot, BusSlotUnref>;

// A client connection to one bus, served from a GLib context until it is
// closed. Slots on it must go before it does.
class ServedBus {
 public:
  ServedBus() = default;
  ~ServedBus() { close(); }
  ServedBus(const ServedBus&) = delete;
  ServedBus& operator=(const ServedBus&) = delete;

  // 0, or a negative errno with no connection.
  int open(const BusAddress& where, GMainContext* context, const char* name);
  void close();
  sd_bus* get() const { return bus_; }
  explicit operator bool() const { return bus_ != nullptr; }

 private:
  sd_bus* bus_ = nullptr;
  GSource* source_ = nullptr;
};

}  // namespace DrovanelPlatform

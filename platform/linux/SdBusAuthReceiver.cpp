#include "linux/SdBusAuthReceiver.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "linux/AuthHandOff.h"
#include "linux/SdBusSource.h"

namespace DrovanelPlatform {

struct SdBusAuthReceiver::Bus {
  Log& log;
  HandOff handOff;
  sd_bus* bus = nullptr;
  sd_bus_slot* object = nullptr;
  GSource* source = nullptr;
  bool owned = false;

  Bus(Log& l, HandOff h) : log(l), handOff(std::move(h)) {}
  ~Bus() {
    if (source) {
      g_source_destroy(source);
      g_source_unref(source);
    }
    sd_bus_slot_unref(object);
    sd_bus_flush_close_unref(bus);
  }

  // Only processes of our own user may hand an address over.
  static bool sameUser(sd_bus_message* m) {
    sd_bus_creds* creds = nullptr;
    if (sd_bus_query_sender_creds(m, SD_BUS_CREDS_EUID, &creds) < 0) return false;
    uid_t uid = 0;
    const bool ok = sd_bus_creds_get_euid(creds, &uid) >= 0 && uid == ::geteuid();
    sd_bus_creds_unref(creds);
    return ok;
  }

  static int onHandOff(sd_bus_message* m, void* self, sd_bus_error* error) {
    Bus& b = *static_cast<Bus*>(self);
    if (!sameUser(m)) {
      return sd_bus_error_set(error, SD_BUS_ERROR_ACCESS_DENIED, "not the companion's user");
    }
    const char* address = nullptr;
    if (sd_bus_message_read(m, "s", &address) < 0 || !address) {
      return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "one address");
    }
    const std::size_t length = std::strlen(address);
    const bool taken = length <= AuthHandOff::maxAddress && b.handOff &&
                       b.handOff(std::string_view(address, length));
    return sd_bus_reply_method_return(m, "b", static_cast<int>(taken));
  }

  static const sd_bus_vtable* vtable() {
    static const sd_bus_vtable table[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD(AuthHandOff::method, "s", "b", &Bus::onHandOff, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END,
    };
    return table;
  }

  void open(GLibLoop& loop) {
    int r = sd_bus_open_user(&bus);
    if (r < 0) {
      bus = nullptr;
      log.notice("no session bus (error {}): the browser sign-in cannot return", -r);
      return;
    }
    r = sd_bus_add_object_vtable(bus, &object, AuthHandOff::path, AuthHandOff::interface, vtable(),
                                 this);
    if (r >= 0) r = sd_bus_request_name(bus, AuthHandOff::busName, 0);
    if (r < 0) {
      log.error("cannot own the companion's bus name (error {})", -r);
      object = sd_bus_slot_unref(object);
      bus = sd_bus_flush_close_unref(bus);
      return;
    }
    owned = true;
    source = attachBusSource(bus, loop.context(), "drovanel sign-in hand-off");
  }
};

SdBusAuthReceiver::SdBusAuthReceiver(GLibLoop& loop, Log& log, HandOff handOff)
    : bus_(std::make_unique<Bus>(log, std::move(handOff))) {
  bus_->open(loop);
}

SdBusAuthReceiver::~SdBusAuthReceiver() = default;

bool SdBusAuthReceiver::owned() const { return bus_->owned; }

}  // namespace DrovanelPlatform

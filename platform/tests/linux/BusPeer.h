#pragma once
// The other end of a bus test: a connection of the test's own to the
// private bus, served from the same GLib context as the code under test.
// Its calls pump the context until the reply arrives, so that both ends
// run on the test's one thread.
#include <glib.h>
#include <systemd/sd-bus.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "linux/SdBusSource.h"

namespace DrovanelPlatformTest {

struct MessageUnref {
  void operator()(sd_bus_message* m) const { sd_bus_message_unref(m); }
};
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

// Dispatches context until done() holds, for at most a while; whether it
// held.
inline bool pumpUntil(GMainContext* context, const std::function<bool()>& done,
                      double seconds = 10) {
  const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(seconds * 1e6);
  GSource* tick = g_timeout_source_new(20);
  g_source_set_callback(
      tick, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);
  g_source_attach(tick, context);
  while (!done() && g_get_monotonic_time() < deadline) g_main_context_iteration(context, TRUE);
  g_source_destroy(tick);
  g_source_unref(tick);
  return done();
}

// The private session bus of the wrapper.
inline std::string privateBusAddress() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return address ? address : "";
}

class BusPeer {
 public:
  explicit BusPeer(GMainContext* context) : context_(context) {
    bus_.open({DrovanelPlatform::BusAddress::Kind::session, privateBusAddress()}, context,
              "test peer");
  }

  sd_bus* bus() const { return bus_.get(); }
  std::string uniqueName() const {
    const char* name = nullptr;
    return bus_ && sd_bus_get_unique_name(bus_.get(), &name) >= 0 ? name : "";
  }
  bool own(const char* name) { return sd_bus_request_name(bus_.get(), name, 0) >= 0; }
  bool release(const char* name) { return sd_bus_release_name(bus_.get(), name) >= 0; }

  // The reply (an error reply included), or null when none came.
  template <class... A>
  Message call(const char* destination, const char* path, const char* interface, const char* member,
               const char* signature = "", A... args) {
    sd_bus_message* m = nullptr;
    if (sd_bus_message_new_method_call(bus_.get(), &m, destination, path, interface, member) < 0)
      return nullptr;
    Message owned(m);
    if (sd_bus_message_append(m, signature, args...) < 0) return nullptr;
    return send(m);
  }

  // A property's reply, entered into its variant of type.
  Message property(const char* destination, const char* path, const char* interface,
                   const char* name, const char* type) {
    Message reply =
        call(destination, path, "org.freedesktop.DBus.Properties", "Get", "ss", interface, name);
    if (!reply || sd_bus_message_is_method_error(reply.get(), nullptr) ||
        sd_bus_message_enter_container(reply.get(), 'v', type) < 0) {
      return nullptr;
    }
    return reply;
  }

  template <class... A>
  bool emit(const char* path, const char* interface, const char* member, const char* signature,
            A... args) {
    return sd_bus_emit_signal(bus_.get(), path, interface, member, signature, args...) >= 0;
  }

  // The members of the signals that rule matches, in arrival order.
  bool record(const std::string& rule) {
    sd_bus_slot* slot = nullptr;
    const int r = sd_bus_add_match(
        bus_.get(), &slot, rule.c_str(),
        [](sd_bus_message* m, void* self, sd_bus_error*) {
          static_cast<BusPeer*>(self)->signals_.emplace_back(sd_bus_message_get_member(m));
          return 0;
        },
        this);
    if (r < 0) return false;
    slots_.emplace_back(slot);
    // The match is in force once the bus answered a later call.
    return static_cast<bool>(
        call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId"));
  }
  std::vector<std::string>& signals() { return signals_; }

  // Everything this peer sent before has reached every other connection
  // on the bus and been dispatched there: the bus has routed it (its reply
  // to a later call), each connection answered a ping sent after it, and
  // what they posted to the loop ran.
  bool settle(const std::function<void(std::function<void()>)>& post) {
    Message names =
        call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames");
    char** list = nullptr;
    if (!names || sd_bus_message_read_strv(names.get(), &list) < 0) return false;
    const std::string self = uniqueName();
    bool ok = true;
    for (char** n = list; n && *n; ++n) {
      if ((*n)[0] == ':' && self != *n) {
        Message pong = call(*n, "/", "org.freedesktop.DBus.Peer", "Ping");
        ok = ok && pong && !sd_bus_message_is_method_error(pong.get(), nullptr);
      }
      free(*n);
    }
    free(list);
    bool ran = false;
    post([&ran] { ran = true; });
    return pumpUntil(context_, [&] { return ran; }) && ok;
  }

  // m's reply, or null after a while.
  Message send(sd_bus_message* m) {
    sd_bus_message* reply = nullptr;
    bool done = false;
    struct Wait {
      sd_bus_message** reply;
      bool* done;
    } wait{&reply, &done};
    sd_bus_slot* slot = nullptr;
    if (sd_bus_call_async(
            bus_.get(), &slot, m,
            [](sd_bus_message* r, void* w, sd_bus_error*) {
              Wait& wait = *static_cast<Wait*>(w);
              *wait.reply = sd_bus_message_ref(r);
              *wait.done = true;
              return 0;
            },
            &wait, 0) < 0) {
      return nullptr;
    }
    DrovanelPlatform::BusSlot pending(slot);
    pumpUntil(context_, [&] { return done; });
    return Message(reply);
  }

 private:
  GMainContext* context_;
  DrovanelPlatform::ServedBus bus_;
  std::vector<DrovanelPlatform::BusSlot> slots_;
  std::vector<std::string> signals_;
};

}  // namespace DrovanelPlatformTest

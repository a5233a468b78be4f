// Posts, from a process of its own, the notifications that
// SdBusNotifications_test expects: two the observer must drop or read
// leniently, then the language notification.
#include <systemd/sd-bus.h>

#include <cstdio>

#include "Log.h"
#include "linux/GLibLoop.h"
#include "linux/SdBusNotifications.h"

using namespace DrovanelPlatform;

namespace {

constexpr const char* kLang = "app.quillnest.drovanel.ime-lang";

bool sendRaw(sd_bus* bus, const char* signature, auto&&... args) {
  sd_bus_message* m = nullptr;
  if (sd_bus_message_new_signal(bus, &m, SdBusNotifications::kPath, SdBusNotifications::kInterface,
                                SdBusNotifications::kMember) < 0) {
    return false;
  }
  bool ok = sd_bus_message_append(m, signature, args...) >= 0 && sd_bus_send(bus, m, nullptr) >= 0;
  sd_bus_message_unref(m);
  return ok;
}

}  // namespace

int main() {
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0) return 2;
  // Another signature: dropped.
  bool ok = sendRaw(bus, "ss", kLang, "ko");
  // "ko" as a string, a number of another width and a list: delivered with
  // "ko" as text, "n" as a number and no "list".
  ok =
      ok && sendRaw(bus, "sa{sv}", kLang, 3, "ko", "s", "false", "n", "i", 7, "list", "as", 1, "x");
  sd_bus_flush(bus);
  sd_bus_flush_close_unref(bus);
  if (!ok) return 3;

  SystemClock clock;
  GLibLoop loop(clock);
  Log log("app.quillnest.drovanel.test", "bus");
  SdBusNotifications notifications(loop, log);
  if (!notifications.connected()) return 4;
  notifications.post(kLang, {{"ko", false}});
  return 0;
}

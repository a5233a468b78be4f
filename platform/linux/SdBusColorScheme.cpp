#include "linux/SdBusColorScheme.h"

#include <systemd/sd-bus.h>

#include <cstdint>
#include <optional>

namespace DrovanelPlatform {

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";

// The uint32 of a reply holding "v" (ReadOne) or "v" in "v" (Read).
std::optional<std::uint32_t> readValue(sd_bus* bus, const char* method,
                                       std::chrono::milliseconds timeout) {
  sd_bus_message* call = nullptr;
  if (sd_bus_message_new_method_call(bus, &call, kPortal, kPath, kSettings, method) < 0) {
    return std::nullopt;
  }
  sd_bus_message* reply = nullptr;
  std::optional<std::uint32_t> out;
  if (sd_bus_message_set_auto_start(call, 0) >= 0 &&
      sd_bus_message_append(call, "ss", "org.freedesktop.appearance", "color-scheme") >= 0 &&
      sd_bus_call(bus, call, std::chrono::microseconds(timeout).count(), nullptr, &reply) >= 0) {
    int depth = 0;
    bool ok = true;
    // Step into variants until the value.
    while (ok && depth < 2) {
      char type = 0;
      const char* contents = nullptr;
      if (sd_bus_message_peek_type(reply, &type, &contents) <= 0 || type != 'v') break;
      ok = sd_bus_message_enter_container(reply, 'v', contents) > 0;
      ++depth;
    }
    std::uint32_t v = 0;
    if (ok && depth > 0 && sd_bus_message_read(reply, "u", &v) > 0) out = v;
  }
  sd_bus_message_unref(reply);
  sd_bus_message_unref(call);
  return out;
}

}  // namespace

ColorScheme preferredColorScheme(const BusAddress& where, std::chrono::milliseconds timeout) {
  sd_bus* bus = nullptr;
  if (openBus(where, &bus) < 0) return ColorScheme::none;
  std::optional<std::uint32_t> v = readValue(bus, "ReadOne", timeout);
  if (!v) v = readValue(bus, "Read", timeout);  // portals before version 2
  sd_bus_flush_close_unref(bus);
  if (v == 1u) return ColorScheme::dark;
  if (v == 2u) return ColorScheme::light;
  return ColorScheme::none;
}

}  // namespace DrovanelPlatform

// The desktop runs this for drovanel:// addresses: it hands its one
// argument to the running companion over the session bus and exits.
// Exit 0: handed over; 1: no companion owns its name, or no bus; 2: usage.
#include <systemd/sd-bus.h>

#include <cstdio>
#include <cstring>

#include "linux/AuthHandOff.h"

namespace handoff = DrovanelPlatform::AuthHandOff;

int main(int argc, char** argv) {
  if (argc != 2 || std::strlen(argv[1]) > handoff::maxAddress) {
    std::fputs("usage: drovanel-auth-handoff ADDRESS\n", stderr);
    return 2;
  }
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0) {
    std::fputs("drovanel-auth-handoff: no session bus\n", stderr);
    return 1;
  }
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  // The address carries the sign-in's code: it is never printed.
  const int r = sd_bus_call_method(bus, handoff::busName, handoff::path, handoff::interface,
                                   handoff::method, &error, &reply, "s", argv[1]);
  if (r < 0)
    std::fprintf(stderr, "drovanel-auth-handoff: Drovanel is not running (%s)\n",
                 error.name ? error.name : "no reply");
  sd_bus_error_free(&error);
  sd_bus_message_unref(reply);
  sd_bus_flush_close_unref(bus);
  return r < 0 ? 1 : 0;
}

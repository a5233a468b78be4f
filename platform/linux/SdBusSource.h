#pragma once
// An sd-bus connection served from a GLib main context: its fd and its
// time-out as one GSource.
#include <glib.h>
#include <systemd/sd-bus.h>

namespace DrovanelPlatform {

// Attaches bus to context; the caller destroys and unrefs the source
// before it closes the bus.
GSource* attachBusSource(sd_bus* bus, GMainContext* context, const char* name);

}  // namespace DrovanelPlatform

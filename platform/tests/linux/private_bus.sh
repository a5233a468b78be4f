#!/bin/sh
# Runs a test program on a private session bus of its own, never the
# user's; dbus-run-session stops the bus when the program ends.
exec dbus-run-session -- env DROVANEL_PRIVATE_BUS=1 "$@"

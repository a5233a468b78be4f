/*
 * Rings the X server's bell over a connection opened for each ring.
 */
#include "linux/desktop/X11Bell.h"

#include <X11/Xlib.h>

namespace DrovanelPlatform {

bool X11Bell::ring() const {
  Display* d = XOpenDisplay(display_.empty() ? nullptr : display_.c_str());
  if (!d) return false;
  XBell(d, 0);
  // Closing also flushes the queued bell request.
  XCloseDisplay(d);
  return true;
}

}  // namespace DrovanelPlatform

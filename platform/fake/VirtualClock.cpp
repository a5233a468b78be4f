/*
 * Adds d to the uptime that both clock readings derive from; a zero or negative d changes nothing.
 */
#include "fake/VirtualClock.h"

namespace DrovanelPlatform {

void VirtualClock::advance(Duration d) {
  if (d.count() > 0) uptime_.store(uptime_.load() + d.count());
}

}  // namespace DrovanelPlatform

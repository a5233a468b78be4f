#pragma once
// Runs a real loop until one of its items quits it, for at most a while.
#include <chrono>

#include "MainLoop.h"

namespace DrovanelPlatformTest {

// False when the loop was still running after guard.
inline bool runUntilQuit(DrovanelPlatform::MainLoop& loop,
                         DrovanelPlatform::Duration guard = std::chrono::seconds(10)) {
  bool timedOut = false;
  DrovanelPlatform::Cancel stop = loop.postAfter(guard, [&] {
    timedOut = true;
    loop.quit();
  });
  loop.run();
  stop.cancel();
  return !timedOut;
}

}  // namespace DrovanelPlatformTest

#include "MainLoop.h"

#include <signal.h>

namespace DrovanelPlatform {

bool watchableSignal(int signo) {
  switch (signo) {
    case SIGHUP:
    case SIGINT:
    case SIGTERM:
    case SIGUSR1:
    case SIGUSR2:
    case SIGWINCH: return true;
    default: return false;
  }
}

}  // namespace DrovanelPlatform

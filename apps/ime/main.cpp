// drovanel-ime --ibus: the input method as an IBus component. The daemon
// starts it from the component file and stops it with SIGTERM.
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "BundleInfo.h"
#include "Clock.h"
#include "IBusKeys.h"
#include "IBusServer.h"
#include "InputMethodProcess.h"
#include "Log.h"
#include "Shared.h"
#include "linux/GLibLoop.h"
#include "linux/SdBusNotifications.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::string_view(argv[1]) != "--ibus") {
    std::fputs("usage: drovanel-ime --ibus\n", stderr);
    return 2;
  }
  using namespace DrovanelPlatform;
  SystemClock clock;
  GLibLoop loop(clock);
  Log busLog(DrovanelIME::InputMethodProcess::subsystem, "bus");
  SdBusNotifications bus(loop, busLog);
  const BundleInfo bundle(resourceDirFromEnvironment(), "drovanel-ime");
  IBusServer server(std::string(DrovanelIME::Shared::sourceID));

  DrovanelIME::InputMethodOptions options;
  options.secureInput = &server;
  // A context whose engine quits falls to IBus's dummy engine until the
  // user selects ours again, so a replaced build is not quit for.
  options.quitWhenReplaced = false;
  options.controllerMade = [&server](TextClient& client, DrovanelIME::InputController& controller) {
    server.onKey(client, [&server, &client, &controller](const IBusKey& key) {
      if (!server.controller(client)) return false;
      return DrovanelIME::handleIBusKey(controller, client, key);
    });
  };
  server.onDisconnected([&loop] { loop.quit(); });
  return DrovanelIME::runInputMethod(server, loop, bus, bundle, std::move(options));
}

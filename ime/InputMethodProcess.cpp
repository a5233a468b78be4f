#include "InputMethodProcess.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

namespace DrovanelIME {

using DrovanelPlatform::Public;

ProcessExit ProcessExit::system() {
  return ProcessExit{[](int status) { std::exit(status); }, [](int status) { ::_exit(status); }};
}

InputMethodProcess::InputMethodProcess(DrovanelPlatform::InputServer& server,
                                       DrovanelPlatform::MainLoop& loop,
                                       DrovanelPlatform::NotificationBus& bus,
                                       const DrovanelPlatform::BundleInfo& bundle,
                                       InputMethodOptions options)
    : server_(server),
      loop_(loop),
      bus_(bus),
      bundle_(bundle),
      options_(std::move(options)),
      keyLog_(subsystem, category,
              options_.logSink ? *options_.logSink : DrovanelPlatform::stderrLogSink()),
      connection_(bundle.string(connectionKey).value_or(defaultConnection)),
      shared_(loop.clock(), bus, options_.secureInput ? *options_.secureInput : noSecureInput_,
              bundle, options_.dataDir ? *options_.dataDir : Shared::defaultDataDir()),
      statics_(shared_, options_.workspace ? *options_.workspace : noWorkspace_, keyLog_) {
  if (options_.quitWhenReplaced) statics_.onReplacedBundle([this] { quitIfReplaced(); });
}

InputMethodProcess::~InputMethodProcess() {
  bus_.stopObserving(settingsObserver_);
  server_.stop();  // the controllers use what this holds
}

bool InputMethodProcess::start() {
  settingsObserver_ = bus_.observe(
      std::string(Shared::settingsChangedNote),
      [this](const DrovanelPlatform::NotificationInfo&) { shared_.settingsChanged(); });
  const bool serving =
      server_.start(connection_, bundle_.identifier().value_or(""), [this](TextClient& client) {
        auto controller = std::make_unique<InputController>(statics_, &client);
        if (options_.controllerMade) options_.controllerMade(client, *controller);
        return controller;
      });
  if (!serving) return false;
  loop_.onSignal(SIGTERM, [this] {
    statics_.finishAllForQuit();
    options_.exit.exit(0);
  });
  return true;
}

void InputMethodProcess::willTerminate() { statics_.finishAllForQuit(); }

void InputMethodProcess::quitIfReplaced() {
  if (statics_.quitting() || !shared_.replacedOnDisk()) return;
  statics_.setQuitting();
  keyLog_.notice("bundle replaced on disk (running build {}): quitting",
                 Public{shared_.launchBuild() ? *shared_.launchBuild() : "?"});
  // The passes may hang in a client call; the watchdog ends the process
  // from a worker without touching what the main thread holds.
  loop_.workers().postAfter(watchdog, [exitNow = options_.exit.exitNow] { exitNow(0); });
  loop_.post([this] {
    statics_.finishAllForQuit();
    loop_.postAfter(secondPass, [this] {
      statics_.finishAllForQuit();
      options_.exit.exit(0);
    });
  });
}

int runInputMethod(DrovanelPlatform::InputServer& server, DrovanelPlatform::MainLoop& loop,
                   DrovanelPlatform::NotificationBus& bus,
                   const DrovanelPlatform::BundleInfo& bundle, InputMethodOptions options) {
  InputMethodProcess process(server, loop, bus, bundle, std::move(options));
  if (!process.start()) return 1;
  loop.run();
  return 0;
}

}  // namespace DrovanelIME

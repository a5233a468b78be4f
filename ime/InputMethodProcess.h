#pragma once
// The input method's process: the server under its connection name, one
// InputController per client, the observers that keep it in step with the
// companion and with shutdown, and the quit when a newer build has been
// installed over the running one.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "BundleInfo.h"
#include "InputController.h"
#include "InputServer.h"
#include "Log.h"
#include "MainLoop.h"
#include "NotificationBus.h"
#include "SecureInput.h"
#include "Shared.h"
#include "Workspace.h"

namespace DrovanelIME {

// How the process ends. exit runs on the main thread once every session is
// flushed; exitNow may run on any thread while the main thread is inside a
// client call, so it must not run destructors (_exit).
struct ProcessExit {
  std::function<void(int)> exit;
  std::function<void(int)> exitNow;
  static ProcessExit system();
};

// The services a front end may give beside the four it must.
struct InputMethodOptions {
  const DrovanelPlatform::SecureInput* secureInput = nullptr;  // none: never secure
  const DrovanelPlatform::Workspace* workspace = nullptr;      // none: no app folders
  DrovanelPlatform::LogSink* logSink = nullptr;                // none: stderr
  std::optional<std::string> dataDir;                          // none: the system's data directory
  ProcessExit exit = ProcessExit::system();
  // Quit when a newer build is installed over the running one (off for a
  // desktop that does not start the new build by itself).
  bool quitWhenReplaced = true;
  // Told of each new controller with its client (to wire a front end's key
  // classification to handleKey).
  std::function<void(TextClient&, InputController&)> controllerMade;
};

class InputMethodProcess {
 public:
  static constexpr const char* subsystem = "app.quillnest.drovanel.ime";
  static constexpr const char* category = "keys";
  static constexpr const char* connectionKey = "InputMethodConnectionName";
  static constexpr const char* defaultConnection = "app.quillnest.inputmethod.drovanel_Connection";
  static constexpr DrovanelPlatform::Duration watchdog{3.0};
  static constexpr DrovanelPlatform::Duration secondPass{0.25};

  InputMethodProcess(DrovanelPlatform::InputServer& server, DrovanelPlatform::MainLoop& loop,
                     DrovanelPlatform::NotificationBus& bus,
                     const DrovanelPlatform::BundleInfo& bundle, InputMethodOptions options = {});
  ~InputMethodProcess();
  InputMethodProcess(const InputMethodProcess&) = delete;
  InputMethodProcess& operator=(const InputMethodProcess&) = delete;

  // Observers, the server under its name and the SIGTERM handler; false
  // when the server cannot take the name.
  bool start();
  // The desktop is about to end the program: commit and flush everything.
  void willTerminate();
  // The quit after a newer build was installed; once per process.
  void quitIfReplaced();

  const std::string& connection() const { return connection_; }
  Shared& shared() { return shared_; }
  InputController::Statics& controllers() { return statics_; }
  DrovanelPlatform::Log& keyLog() { return keyLog_; }

 private:
  DrovanelPlatform::InputServer& server_;
  DrovanelPlatform::MainLoop& loop_;
  DrovanelPlatform::NotificationBus& bus_;
  const DrovanelPlatform::BundleInfo& bundle_;
  InputMethodOptions options_;
  DrovanelPlatform::NoSecureInput noSecureInput_;
  DrovanelPlatform::NoWorkspace noWorkspace_;
  DrovanelPlatform::Log keyLog_;
  std::string connection_;
  Shared shared_;
  InputController::Statics statics_;
  DrovanelPlatform::ObserverToken settingsObserver_;
};

// The program's entry point: starts the process and runs the loop until it
// quits (the input method itself never quits it). 1 when the server could
// not start.
int runInputMethod(DrovanelPlatform::InputServer& server, DrovanelPlatform::MainLoop& loop,
                   DrovanelPlatform::NotificationBus& bus,
                   const DrovanelPlatform::BundleInfo& bundle, InputMethodOptions options = {});

}  // namespace DrovanelIME

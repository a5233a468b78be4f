#pragma once
// The program's one main loop. Every call is for the main thread, except
// post, which any thread may use to hand results back.
#include <memory>
#include <string>

#include "Clock.h"
#include "TaskQueue.h"

namespace DrovanelPlatform {

// SIGHUP, SIGINT, SIGTERM, SIGUSR1, SIGUSR2 and SIGWINCH.
bool watchableSignal(int signo);

class MainLoop : public TaskQueue {
 public:
  // Runs fn at every interval until the timer is invalidated.
  virtual Timer repeating(Duration interval, Task fn) = 0;
  // Runs fn on the loop, never in signal context, whenever signo arrives;
  // the signal's default action is off from then on. False for a signal
  // that is not watchable.
  virtual bool onSignal(int signo, Task fn) = 0;
  // Runs until quit; never nested.
  virtual void run() = 0;
  // Makes run return once the current item is done.
  virtual void quit() = 0;

  // The clock the loop's delays are measured on.
  virtual const Clock& clock() const = 0;
  // A queue of its own thread that runs its items one at a time in order.
  virtual std::unique_ptr<TaskQueue> serialQueue(std::string label) = 0;
  // A small pool of threads for work off the main thread.
  virtual TaskQueue& workers() = 0;
};

}  // namespace DrovanelPlatform

#pragma once
// The main loop on GLib's GMainContext, the one loop of every program:
// libibus, libsecret and the bus all deliver on it.
#include <glib.h>

#include <memory>
#include <string>
#include <vector>

#include "MainLoop.h"
#include "Schedule.h"
#include "Workers.h"

namespace DrovanelPlatform {

class GLibLoop final : public MainLoop {
 public:
  // Runs on context, by default the program's default context.
  explicit GLibLoop(const Clock& clock, GMainContext* context = nullptr);
  ~GLibLoop() override;
  GLibLoop(const GLibLoop&) = delete;
  GLibLoop& operator=(const GLibLoop&) = delete;

  void post(Task fn) override;
  Cancel postAfter(Duration delay, Task fn) override;
  Timer repeating(Duration interval, Task fn) override;
  bool onSignal(int signo, Task fn) override;
  void run() override;
  void quit() override;

  const Clock& clock() const override { return clock_; }
  std::unique_ptr<TaskQueue> serialQueue(std::string label) override;
  TaskQueue& workers() override;

  GMainContext* context() const { return context_; }

 private:
  struct SignalWatch;

  const Clock& clock_;
  GMainContext* context_;
  GMainLoop* loop_;
  Schedule schedule_;
  GSource* items_;
  std::vector<std::unique_ptr<SignalWatch>> signals_;
  std::unique_ptr<Workers> workers_;
};

}  // namespace DrovanelPlatform

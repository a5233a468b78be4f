#pragma once
// Other processes of this user: their executables and start times, and
// handles that signal exactly the process they were opened on.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "TaskQueue.h"

namespace DrovanelPlatform {

struct ProcessEntry {
  int pid = 0;
  std::filesystem::path exe;  // without a " (deleted)" mark
};

// A process held open: a reused process id never reaches another program.
class ProcessHandle {
 public:
  virtual ~ProcessHandle() = default;
  virtual int pid() const = 0;
  virtual bool exited() = 0;
  virtual bool terminate() = 0;  // SIGTERM
  virtual bool kill() = 0;       // SIGKILL
  // fn runs once on the main loop when the process has exited, while this
  // handle lives.
  virtual void onExit(Task fn) = 0;
};

class Processes {
 public:
  virtual ~Processes() = default;
  // The processes of this user whose executable can be read.
  virtual std::vector<ProcessEntry> list() = 0;
  virtual std::unique_ptr<ProcessHandle> open(int pid) = 0;
  // Wall-clock seconds when the process started.
  virtual std::optional<double> startTime(int pid) = 0;
};

}  // namespace DrovanelPlatform

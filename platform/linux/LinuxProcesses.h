#pragma once
// Processes from /proc; handles are pidfds, so a signal reaches the
// process the handle was opened on or nothing. Exit waits are fd watches
// on the GLib loop.
#include "Processes.h"
#include "linux/GLibLoop.h"

namespace DrovanelPlatform {

class LinuxProcesses final : public Processes {
 public:
  explicit LinuxProcesses(GLibLoop& loop, std::filesystem::path proc = "/proc")
      : loop_(loop), proc_(std::move(proc)) {}

  std::vector<ProcessEntry> list() override;
  std::unique_ptr<ProcessHandle> open(int pid) override;
  std::optional<double> startTime(int pid) override;

 private:
  GLibLoop& loop_;
  std::filesystem::path proc_;
};

}  // namespace DrovanelPlatform

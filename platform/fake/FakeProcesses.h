#pragma once
// Processes in memory. A process "exits" when the test says so or on the
// signal it is set to obey; a reused pid gets a new generation, and a
// handle of the old one never signals it.
#include <map>
#include <string>
#include <vector>

#include "MainLoop.h"
#include "Processes.h"

namespace DrovanelPlatform {

class FakeProcesses final : public Processes {
 public:
  enum class Obeys { nothing, terminate, kill };
  struct Proc {
    std::filesystem::path exe;
    std::optional<double> start;
    Obeys obeys = Obeys::kill;
    int generation = 0;
    bool alive = true;
  };
  // pid and signal ("TERM", "KILL") of every signal sent, to which generation.
  struct Sent {
    int pid;
    int generation;
    std::string signal;
    bool operator==(const Sent&) const = default;
  };

  explicit FakeProcesses(MainLoop& loop) : loop_(loop) {}

  void spawn(int pid, std::filesystem::path exe, double start, Obeys obeys = Obeys::kill);
  // The process exits; another program may then get its pid.
  void exit(int pid);
  void reuse(int pid, std::filesystem::path exe, double start);
  // Runs right after list(), as a pid reused between listing and opening.
  std::function<void()> afterList;

  std::vector<Sent> sent;

  std::vector<ProcessEntry> list() override;
  std::unique_ptr<ProcessHandle> open(int pid) override;
  std::optional<double> startTime(int pid) override;

 private:
  class Handle;

  MainLoop& loop_;
  std::map<int, Proc> procs_;
  std::multimap<std::pair<int, int>, Task> exitWatch_;
};

}  // namespace DrovanelPlatform

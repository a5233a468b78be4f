#include "fake/FakeProcesses.h"

namespace DrovanelPlatform {

class FakeProcesses::Handle final : public ProcessHandle {
 public:
  Handle(FakeProcesses& owner, int pid, int generation)
      : owner_(owner), pid_(pid), generation_(generation), alive_(std::make_shared<bool>(true)) {}
  ~Handle() override { *alive_ = false; }

  int pid() const override { return pid_; }
  bool exited() override { return !mine(); }
  bool terminate() override { return send("TERM"); }
  bool kill() override { return send("KILL"); }
  void onExit(Task fn) override {
    auto alive = alive_;
    Task guarded = [alive, fn = std::move(fn)] {
      if (*alive) fn();
    };
    if (exited()) {
      owner_.loop_.post(std::move(guarded));
      return;
    }
    owner_.exitWatch_.emplace(std::pair{pid_, generation_}, std::move(guarded));
  }

 private:
  Proc* mine() {
    auto it = owner_.procs_.find(pid_);
    if (it == owner_.procs_.end() || !it->second.alive || it->second.generation != generation_)
      return nullptr;
    return &it->second;
  }
  bool send(const char* signal) {
    Proc* p = mine();
    if (!p) return false;
    owner_.sent.push_back({pid_, generation_, signal});
    std::string s = signal;
    if ((s == "TERM" && p->obeys == Obeys::terminate) ||
        (s == "KILL" && p->obeys != Obeys::nothing))
      owner_.exit(pid_);
    return true;
  }

  FakeProcesses& owner_;
  int pid_;
  int generation_;
  std::shared_ptr<bool> alive_;
};

void FakeProcesses::spawn(int pid, std::filesystem::path exe, double start, Obeys obeys) {
  int generation = procs_.contains(pid) ? procs_[pid].generation + 1 : 0;
  procs_[pid] = Proc{std::move(exe), start, obeys, generation, true};
}

void FakeProcesses::exit(int pid) {
  auto it = procs_.find(pid);
  if (it == procs_.end() || !it->second.alive) return;
  it->second.alive = false;
  auto key = std::pair{pid, it->second.generation};
  auto [b, e] = exitWatch_.equal_range(key);
  for (auto i = b; i != e; ++i) loop_.post(std::move(i->second));
  exitWatch_.erase(key);
}

void FakeProcesses::reuse(int pid, std::filesystem::path exe, double start) {
  exit(pid);
  spawn(pid, std::move(exe), start, Obeys::nothing);
}

std::vector<ProcessEntry> FakeProcesses::list() {
  std::vector<ProcessEntry> out;
  for (const auto& [pid, p] : procs_)
    if (p.alive) out.push_back({pid, p.exe});
  if (afterList) afterList();
  return out;
}

std::unique_ptr<ProcessHandle> FakeProcesses::open(int pid) {
  auto it = procs_.find(pid);
  if (it == procs_.end() || !it->second.alive) return nullptr;
  return std::make_unique<Handle>(*this, pid, it->second.generation);
}

std::optional<double> FakeProcesses::startTime(int pid) {
  auto it = procs_.find(pid);
  if (it == procs_.end() || !it->second.alive) return std::nullopt;
  return it->second.start;
}

}  // namespace DrovanelPlatform

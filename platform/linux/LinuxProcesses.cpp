#include "linux/LinuxProcesses.h"

#include <glib-unix.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "linux/SystemDecode.h"

namespace DrovanelPlatform {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::optional<double> bootTime(const fs::path& proc) {
  auto stat = readFile(proc / "stat");
  if (!stat) return std::nullopt;
  std::istringstream in(*stat);
  std::string key;
  double value;
  while (in >> key)
    if (key == "btime" && in >> value) return value;
  return std::nullopt;
}

class PidfdHandle final : public ProcessHandle {
 public:
  PidfdHandle(GLibLoop& loop, int pid, int fd) : loop_(loop), pid_(pid), fd_(fd) {}
  ~PidfdHandle() override {
    if (watch_) {
      g_source_destroy(watch_);
      g_source_unref(watch_);
    }
    ::close(fd_);
  }

  int pid() const override { return pid_; }
  bool exited() override {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
  }
  bool terminate() override { return send(SIGTERM); }
  bool kill() override { return send(SIGKILL); }
  void onExit(Task fn) override {
    if (watch_) {
      g_source_destroy(watch_);
      g_source_unref(watch_);
    }
    fn_ = std::move(fn);
    watch_ = g_unix_fd_source_new(fd_, G_IO_IN);
    g_source_set_callback(watch_, G_SOURCE_FUNC(+[](int, GIOCondition, gpointer self) -> gboolean {
                            auto* h = static_cast<PidfdHandle*>(self);
                            Task fn = std::move(h->fn_);
                            if (fn) fn();
                            return G_SOURCE_REMOVE;
                          }),
                          this, nullptr);
    g_source_attach(watch_, loop_.context());
  }

 private:
  bool send(int signo) { return ::syscall(SYS_pidfd_send_signal, fd_, signo, nullptr, 0) == 0; }

  GLibLoop& loop_;
  int pid_;
  int fd_;
  GSource* watch_ = nullptr;
  Task fn_;
};

}  // namespace

std::vector<ProcessEntry> LinuxProcesses::list() {
  std::vector<ProcessEntry> out;
  std::error_code ec;
  const uid_t me = ::getuid();
  for (const auto& e : fs::directory_iterator(proc_, ec)) {
    const std::string name = e.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    struct stat st {};
    if (::stat(e.path().c_str(), &st) != 0 || st.st_uid != me) continue;
    std::error_code lec;
    std::string exe = fs::read_symlink(e.path() / "exe", lec).string();
    if (lec) continue;
    constexpr std::string_view deleted = " (deleted)";
    if (exe.ends_with(deleted)) exe.resize(exe.size() - deleted.size());
    out.push_back({std::stoi(name), exe});
  }
  return out;
}

std::unique_ptr<ProcessHandle> LinuxProcesses::open(int pid) {
  if (pid <= 0) return nullptr;
  int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return nullptr;
  return std::make_unique<PidfdHandle>(loop_, pid, fd);
}

std::optional<double> LinuxProcesses::startTime(int pid) {
  auto text = readFile(proc_ / std::to_string(pid) / "stat");
  if (!text) return std::nullopt;
  auto st = SystemDecode::procStat(*text);
  auto boot = bootTime(proc_);
  long ticks = ::sysconf(_SC_CLK_TCK);
  if (!st || st->pid != pid || !boot || ticks <= 0) return std::nullopt;
  return *boot + static_cast<double>(st->startTicks) / static_cast<double>(ticks);
}

}  // namespace DrovanelPlatform

/*
 * Starts and stops a private Xvfb, runs xdotool against it and reads window pixels back. start()
 * spawns the server with a pipe as its descriptor 3, reads the display number from that pipe and
 * hands the process id to an XvfbServer, whose destructor ends the process. Children are waited
 * for through reap(), which polls, so that a deadline holds and the caller's own work can go on
 * between polls.
 */
#include "testing/Xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cairo.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

extern char** environ;

namespace DrovanelUI {

namespace {

using Steady = std::chrono::steady_clock;

double since(Steady::time_point t) {
  return std::chrono::duration<double>(Steady::now() - t).count();
}

// Waits for pid to exit up to timeout, calling step meanwhile; true when
// it did.
bool reap(pid_t pid, double timeout, int* status, const std::function<void()>& step = {}) {
  const auto start = Steady::now();
  while (since(start) < timeout) {
    const pid_t r = waitpid(pid, status, WNOHANG);
    // Zero means the child still runs. An error ends the wait too, since polling again would bring
    // no status.
    if (r == pid || r < 0) return true;
    if (step) step();
    std::this_thread::sleep_for(std::chrono::milliseconds(step ? 1 : 5));
  }
  return false;
}

}  // namespace

std::optional<XvfbServer> XvfbServer::start(double timeoutSeconds) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The write end as descriptor 3 in the child, without close-on-exec.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {"Xvfb",     "-displayfd", "3", "-nolisten",    "tcp",
                        "-noreset", "-screen",    "0", "1280x1024x24", nullptr};
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its copy of the write end, or read() would not report end of file when
  // Xvfb exits without writing a number.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return std::nullopt;
  }
  std::string number;
  const auto begin = Steady::now();
  while (since(begin) < timeoutSeconds) {
    pollfd p{fds[0], POLLIN, 0};
    // Waiting in slices of 100 ms brings the loop back to the deadline check even when nothing
    // arrives.
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[32];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, std::size_t(n));
    if (number.find('\n') != std::string::npos) break;
  }
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  // No number came, through timeout or early exit. The child is killed and waited for here because
  // no XvfbServer exists yet to do it. Otherwise "99\n" has been trimmed to "99" and gives the
  // display ":99".
  if (number.empty()) {
    kill(pid, SIGKILL);
    int status = 0;
    reap(pid, 5, &status);
    return std::nullopt;
  }
  return XvfbServer(pid, ":" + number);
}

XvfbServer::XvfbServer(XvfbServer&& o) noexcept
    : pid_(std::exchange(o.pid_, -1)), display_(std::move(o.display_)) {}

XvfbServer::~XvfbServer() {
  // A moved-from server holds -1, and kill() with -1 would signal every process the user may
  // signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  if (!reap(pid_, 5, &status)) {
    kill(pid_, SIGKILL);
    reap(pid_, 5, &status);
  }
}

bool XvfbServer::xdotool(const std::vector<std::string>& args,
                         const std::function<void()>& whileRunning) const {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::string_view(*e).substr(0, 8) != "DISPLAY=") env.emplace_back(*e);
  }
  env.push_back("DISPLAY=" + display_);
  // Pointers are taken once env is complete, as a later push_back could move the strings they
  // point into.
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> all{"xdotool"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : all) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), envp.data()) != 0) return false;
  int status = 0;
  if (!reap(pid, 20, &status, whileRunning)) {
    kill(pid, SIGKILL);
    reap(pid, 5, &status);
    return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<Bitmap> windowPixels(Display* d, unsigned long window) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, window, &a)) return std::nullopt;
  XImage* image =
      XGetImage(d, window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  std::optional<Bitmap> b = Bitmap::create(BitmapFormat::argb, a.width, a.height);
  if (b) {
    cairo_surface_flush(b->surface());
    unsigned char* data = cairo_image_surface_get_data(b->surface());
    const int stride = cairo_image_surface_get_stride(b->surface());
    for (int y = 0; y < a.height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
      for (int x = 0; x < a.width; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        // The screen is 24 bits deep, so the colour is in the low 24 bits and alpha is filled in:
        // 0x123456 is stored as 0xFF123456.
        row[x] = 0xFF000000u | std::uint32_t(p & 0xFFFFFF);
      }
    }
    cairo_surface_mark_dirty(b->surface());
  }
  XDestroyImage(image);
  return b;
}

bool waitFor(const std::function<bool()>& done, const std::function<void()>& step,
             double timeoutSeconds) {
  const auto start = Steady::now();
  // done() is tested before the deadline, so a condition that already holds succeeds even with a
  // timeout of zero. It can run twice in a round and must bear repeated calls.
  while (!done()) {
    if (since(start) > timeoutSeconds) return false;
    step();
    if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace DrovanelUI

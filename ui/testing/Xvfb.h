#pragma once
// A private X server for tests: Xvfb on a free display (-displayfd), no TCP,
// stopped by its own process id. Window pixels read back with XGetImage and
// input sent with xdotool.
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "render/Bitmap.h"

typedef struct _XDisplay Display;

namespace DrovanelUI {

class XvfbServer {
 public:
  // None when Xvfb cannot be started or gives no display within timeout.
  static std::optional<XvfbServer> start(double timeoutSeconds = 20);
  XvfbServer(XvfbServer&& o) noexcept;
  XvfbServer& operator=(XvfbServer&&) = delete;
  ~XvfbServer();

  // ":N"
  const std::string& display() const { return display_; }
  pid_t pid() const { return pid_; }

  // Runs xdotool with DISPLAY set to this server, calling whileRunning
  // until it exits (clients must read events meanwhile: xdotool binds a
  // spare key for each character it types and unbinds it right after);
  // true when it exits 0.
  bool xdotool(const std::vector<std::string>& args,
               const std::function<void()>& whileRunning = {}) const;

 private:
  XvfbServer(pid_t pid, std::string display) : pid_(pid), display_(std::move(display)) {}
  pid_t pid_ = -1;
  std::string display_;
};

// The window's pixels, opaque ARGB.
std::optional<Bitmap> windowPixels(Display* d, unsigned long window);

// Calls step until done() holds or timeout passes; whether it held.
bool waitFor(const std::function<bool()>& done, const std::function<void()>& step,
             double timeoutSeconds = 10);

}  // namespace DrovanelUI

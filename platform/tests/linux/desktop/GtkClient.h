#pragma once
// The GTK test client as a child of the test, and the loop pump the
// desktop tests wait with.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "../ChildProcess.h"
#include "linux/GLibLoop.h"

namespace DrovanelPlatformTest {

inline std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Runs loop in steps of 0.1 s until ok holds, at most 5 s.
inline bool pumpUntil(DrovanelPlatform::GLibLoop& loop, const std::function<bool()>& ok) {
  for (int i = 0; i < 50 && !ok(); ++i) {
    loop.postAfter(std::chrono::milliseconds(100), [&loop] { loop.quit(); });
    loop.run();
  }
  return ok();
}

struct GtkClient {
  std::unique_ptr<ChildProcess> child;
  std::string window;  // its X window id, once mapped

  // Starts the client and waits for its window.
  bool start(DrovanelPlatform::GLibLoop& loop) {
    child = std::make_unique<ChildProcess>(std::vector<std::string>{DROVANEL_GTK_CLIENT}, SIGTERM);
    if (child->pid <= 0) return false;
    return pumpUntil(loop, [this] {
      window = run("xdotool search --name drovanel-a11y-test 2>/dev/null | head -n1");
      return !window.empty();
    });
  }
};

}  // namespace DrovanelPlatformTest

#pragma once
// Running applications on X11: the frontmost one from _NET_ACTIVE_WINDOW
// (else the input focus) and _NET_WM_PID; an application's ID from its
// app-…-ID-….scope cgroup, else _GTK_APPLICATION_ID or WM_CLASS. URLs
// open with xdg-open. Installed applications are those of DesktopApps.
#include <glib.h>

#include <filesystem>

#include "CallbackList.h"
#include "Workspace.h"
#include "linux/DesktopApps.h"

struct _XDisplay;

namespace DrovanelPlatform {

class X11Workspace final : public Workspace {
 public:
  // Watches the display on context; without a display nothing is frontmost.
  explicit X11Workspace(GMainContext* context, std::filesystem::path proc = "/proc",
                        XdgDataDirs data = XdgDataDirs::fromEnvironment());
  ~X11Workspace() override;
  X11Workspace(const X11Workspace&) = delete;
  X11Workspace& operator=(const X11Workspace&) = delete;

  std::optional<std::string> applicationLocation(std::string_view bundleID) const override {
    return apps_.applicationLocation(bundleID);
  }
  std::optional<std::string> applicationName(std::string_view bundleID) const override {
    return apps_.applicationName(bundleID);
  }
  std::optional<std::string> applicationIconPNG(std::string_view bundleID) const override {
    return apps_.applicationIconPNG(bundleID);
  }
  std::optional<RunningApp> frontmostApp() override;
  std::optional<RunningApp> appByPid(int pid) override;
  std::vector<RunningApp> appsByID(std::string_view bundleID) override;
  ObserverToken onFrontmostChanged(Observer fn) override { return observers_.add(std::move(fn)); }
  void stopObserving(ObserverToken token) override { observers_.remove(token); }
  bool openURL(std::string_view url) override;

 private:
  using Window = unsigned long;  // Xlib's XID, kept out of this header
  using Atom = unsigned long;

  std::optional<int> windowPid(Window w);
  std::optional<std::string> textProperty(Window w, Atom property);
  std::optional<Window> activeWindow();
  RunningApp app(int pid, std::optional<Window> w);
  std::vector<Window> topLevels();
  void pump();

  std::filesystem::path proc_;
  DesktopApps apps_;
  _XDisplay* display_ = nullptr;
  Atom active_ = 0, wmPid_ = 0, gtkID_ = 0;
  GSource* watch_ = nullptr;
  std::optional<int> lastPid_;
  CallbackList observers_;
};

}  // namespace DrovanelPlatform

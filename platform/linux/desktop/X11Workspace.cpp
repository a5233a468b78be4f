#include "linux/desktop/X11Workspace.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <glib-unix.h>

#include <fstream>
#include <sstream>

#include "linux/SystemDecode.h"

namespace DrovanelPlatform {

namespace {

std::optional<std::string> readSmall(const std::filesystem::path& p) {
  std::ifstream in(p);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One property as the decoders take it; freed with the holder.
struct PropertyData {
  unsigned char* data = nullptr;
  SystemDecode::Property property;
  ~PropertyData() {
    if (data) XFree(data);
  }
};

bool readProperty(Display* d, Window w, Atom property, PropertyData& out) {
  Atom type;
  int format = 0;
  unsigned long items = 0, after = 0;
  if (XGetWindowProperty(d, w, property, 0, 1024, False, AnyPropertyType, &type, &format, &items,
                         &after, &out.data) != Success ||
      !out.data)
    return false;
  size_t unit = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
  out.property = {format, items, {out.data, items * unit}};
  return true;
}

}  // namespace

X11Workspace::X11Workspace(GMainContext* context, std::filesystem::path proc, XdgDataDirs data)
    : proc_(std::move(proc)), apps_(std::move(data)) {
  display_ = XOpenDisplay(nullptr);
  if (!display_) return;
  active_ = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
  wmPid_ = XInternAtom(display_, "_NET_WM_PID", False);
  gtkID_ = XInternAtom(display_, "_GTK_APPLICATION_ID", False);
  XSelectInput(display_, DefaultRootWindow(display_), PropertyChangeMask | FocusChangeMask);
  XFlush(display_);
  watch_ = g_unix_fd_source_new(ConnectionNumber(display_), G_IO_IN);
  g_source_set_callback(watch_, G_SOURCE_FUNC(+[](int, GIOCondition, gpointer self) -> gboolean {
                          static_cast<X11Workspace*>(self)->pump();
                          return G_SOURCE_CONTINUE;
                        }),
                        this, nullptr);
  g_source_attach(watch_, context ? context : g_main_context_default());
  if (auto front = frontmostApp()) lastPid_ = front->pid;
}

X11Workspace::~X11Workspace() {
  if (watch_) {
    g_source_destroy(watch_);
    g_source_unref(watch_);
  }
  if (display_) XCloseDisplay(display_);
}

void X11Workspace::pump() {
  bool maybe = false;
  while (XPending(display_)) {
    XEvent e;
    XNextEvent(display_, &e);
    if ((e.type == PropertyNotify && e.xproperty.atom == active_) || e.type == FocusIn ||
        e.type == FocusOut)
      maybe = true;
  }
  if (!maybe) return;
  auto front = frontmostApp();
  std::optional<int> pid = front ? std::optional<int>(front->pid) : std::nullopt;
  if (pid == lastPid_) return;
  lastPid_ = pid;
  observers_.callAll();
}

std::optional<int> X11Workspace::windowPid(Window w) {
  PropertyData p;
  if (!readProperty(display_, w, wmPid_, p)) return std::nullopt;
  auto v = SystemDecode::firstLong(p.property);
  if (!v || *v == 0) return std::nullopt;
  return static_cast<int>(*v);
}

std::optional<std::string> X11Workspace::textProperty(Window w, Atom property) {
  PropertyData p;
  if (!readProperty(display_, w, property, p)) return std::nullopt;
  return property == XA_WM_CLASS ? SystemDecode::wmClass(p.property)
                                 : SystemDecode::text(p.property);
}

std::optional<Window> X11Workspace::activeWindow() {
  Window root = DefaultRootWindow(display_);
  PropertyData p;
  if (readProperty(display_, root, active_, p))
    if (auto w = SystemDecode::firstLong(p.property); w && *w) return static_cast<Window>(*w);
  // Without a window manager: the input focus or its nearest ancestor
  // that names its process.
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  for (int depth = 0; focus > PointerRoot && focus != root && depth < 32; ++depth) {
    if (windowPid(focus)) return focus;
    Window r = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(display_, focus, &r, &parent, &children, &n)) break;
    if (children) XFree(children);
    focus = parent;
  }
  return std::nullopt;
}

std::vector<Window> X11Workspace::topLevels() {
  std::vector<Window> out;
  Window r = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  if (XQueryTree(display_, DefaultRootWindow(display_), &r, &parent, &children, &n)) {
    out.assign(children, children + n);
    if (children) XFree(children);
  }
  return out;
}

RunningApp X11Workspace::app(int pid, std::optional<Window> w) {
  RunningApp a{pid, std::nullopt, std::nullopt};
  if (auto cg = readSmall(proc_ / std::to_string(pid) / "cgroup"))
    a.bundleID = SystemDecode::cgroupAppID(*cg);
  if (w) {
    auto cls = textProperty(*w, XA_WM_CLASS);
    if (!a.bundleID) a.bundleID = textProperty(*w, gtkID_);
    if (!a.bundleID) a.bundleID = cls;
    a.name = cls;
  }
  if (!a.name)
    if (auto comm = readSmall(proc_ / std::to_string(pid) / "comm")) {
      while (!comm->empty() && comm->back() == '\n') comm->pop_back();
      a.name = *comm;
    }
  return a;
}

std::optional<RunningApp> X11Workspace::frontmostApp() {
  if (!display_) return std::nullopt;
  auto w = activeWindow();
  if (!w) return std::nullopt;
  auto pid = windowPid(*w);
  if (!pid) return std::nullopt;
  return app(*pid, w);
}

std::optional<RunningApp> X11Workspace::appByPid(int pid) {
  if (pid <= 0 || !std::filesystem::exists(proc_ / std::to_string(pid))) return std::nullopt;
  std::optional<Window> window;
  if (display_)
    for (Window w : topLevels())
      if (windowPid(w) == pid) {
        window = w;
        break;
      }
  return app(pid, window);
}

std::vector<RunningApp> X11Workspace::appsByID(std::string_view bundleID) {
  std::vector<RunningApp> out;
  if (!display_) return out;
  for (Window w : topLevels()) {
    auto pid = windowPid(w);
    if (!pid) continue;
    bool seen = false;
    for (auto& a : out) seen = seen || a.pid == *pid;
    if (seen) continue;
    RunningApp a = app(*pid, w);
    if (a.bundleID == bundleID) out.push_back(std::move(a));
  }
  return out;
}

bool X11Workspace::openURL(std::string_view url) {
  if (url.empty() || url.front() == '-') return false;
  std::string u(url);
  const gchar* argv[] = {"xdg-open", u.c_str(), nullptr};
  return g_spawn_async(
      nullptr, const_cast<gchar**>(argv), nullptr,
      GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
      nullptr, nullptr, nullptr, nullptr);
}

}  // namespace DrovanelPlatform

#pragma once
// The view host on X11: windows of a fixed size that show exactly the
// offscreen render of their views, text input through XIM, and a panel
// that floats above other windows and lets clicks pass through. The X
// connection is a source on the GLib main loop.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/Host.h"
#include "linux/GLibLoop.h"
#include "render/Bitmap.h"
#include "render/Renderer.h"
#include "render/Text.h"

typedef struct _XDisplay Display;
typedef struct _XIM* XIM;
typedef union _XEvent XEvent;
typedef struct _GSource GSource;

namespace DrovanelUI {

// A rectangle in global coordinates with the origin at the bottom left of
// the screen and y upwards, in X11's coordinates (top left, y down).
Rect yUpToX11(const Rect& r, double rootHeight);

class X11Display {
 public:
  // None when the display cannot be opened; name empty for $DISPLAY.
  static std::unique_ptr<X11Display> open(DrovanelPlatform::GLibLoop& loop,
                                          const std::string& name = {});
  ~X11Display();
  X11Display(const X11Display&) = delete;
  X11Display& operator=(const X11Display&) = delete;

  Display* display() const { return display_; }
  DrovanelPlatform::GLibLoop& loop() { return loop_; }
  Size rootSize() const;
  // The pointer in root coordinates (y down).
  Point pointer() const;
  // Whether a compositing manager owns _NET_WM_CM_S<screen>.
  bool compositing() const;
  // Handles every event that has arrived.
  void processEvents();

  // Called on FocusIn of any of the program's windows.
  std::function<void()> onBecameActive;

 private:
  friend class X11Window;
  friend class X11Panel;
  X11Display(DrovanelPlatform::GLibLoop& loop, Display* d);
  void dispatch(XEvent& e);

  DrovanelPlatform::GLibLoop& loop_;
  Display* display_;
  GSource* source_ = nullptr;
  XIM im_ = nullptr;
  unsigned long imStyle_ = 0;
  std::unordered_map<unsigned long, std::function<void(XEvent&)>> windows_;
};

struct WindowOptions {
  std::string title;
  Size size;
  Color background = Color::white();
  Appearance appearance = Appearance::light;
};

// A top-level window of a fixed size, centred on the screen. Closing it
// from the window manager only unmaps it; its views and state stay.
class X11Window {
 public:
  X11Window(X11Display& display, TextEngine& text, WindowOptions options, Body body);
  ~X11Window();
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  ViewHost& host() { return *host_; }
  unsigned long xid() const { return window_; }
  bool visible() const { return mapped_; }

  void show();
  // Called when show() brings the hidden window on screen, before its first
  // frame is drawn.
  std::function<void()> onShown;
  void raise();
  void focus();
  void close();
  // Renders a frame and copies it to the window, flushed and synced.
  void redraw();
  // The frame as redraw renders it.
  Bitmap renderImage();

 private:
  void handle(XEvent& e);
  void scheduleRedraw();
  void updateSpot();

  X11Display& display_;
  WindowOptions options_;
  Renderer renderer_;
  std::unique_ptr<ViewHost> host_;
  unsigned long window_ = 0;
  void* gc_ = nullptr;
  void* ic_ = nullptr;
  unsigned long deleteAtom_ = 0;
  bool mapped_ = false;
  bool placed_ = false;
  bool redrawPosted_ = false;
  std::shared_ptr<bool> alive_;
};

// An override-redirect panel with a 32-bit ARGB visual: never focused,
// above other windows, clicks pass through it. Without a compositing
// manager its shape follows the drawing's coverage instead of alpha.
class X11Panel {
 public:
  X11Panel(X11Display& display, TextEngine& text, Size size, Body body,
           Appearance appearance = Appearance::light);
  ~X11Panel();
  X11Panel(const X11Panel&) = delete;
  X11Panel& operator=(const X11Panel&) = delete;

  ViewHost& host() { return *host_; }
  unsigned long xid() const { return window_; }
  bool visible() const { return mapped_; }

  // topLeft in root coordinates (y down).
  void showAt(Point topLeft);
  void hide();
  // Redraws with the whole drawing at this alpha.
  void setAlpha(double alpha);
  double alpha() const { return alpha_; }
  void redraw();

 private:
  void handle(XEvent& e);

  X11Display& display_;
  Renderer renderer_;
  std::unique_ptr<ViewHost> host_;
  unsigned long window_ = 0;
  unsigned long colormap_ = 0;
  void* gc_ = nullptr;
  int depth_ = 24;
  void* visual_ = nullptr;
  bool mapped_ = false;
  bool redrawPosted_ = false;
  double alpha_ = 1;
  std::shared_ptr<bool> alive_;
};

}  // namespace DrovanelUI

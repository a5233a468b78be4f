/*
 * Shows ViewHost content in X11 windows, driven by a GLib main loop. X11Display owns the
 * connection and a GSource that wakes for X events and passes them to the handler registered for
 * their window. X11Window is a managed window of fixed size that turns pointer, key and input
 * method events into calls on its host. X11Panel is an unmanaged overlay that takes no focus and
 * lets clicks through. Both draw their host into a bitmap and copy that to the window. Their
 * destructors still use the display, so it has to outlive them.
 */
#include "host_x11/X11Host.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace DrovanelUI {

namespace {

// GLib allocates this whole struct but hands the callbacks a GSource pointer, which they cast
// back. That works because base is the first member.
struct XSource {
  GSource base;
  X11Display* owner;
  gpointer fd;
};

// Xlib may already have read events into its own queue, and then the socket stays silent. Asking
// XPending before the poll keeps the loop from sleeping on them. A timeout of -1 sets no time
// limit.
gboolean sourcePrepare(GSource* s, gint* timeout) {
  *timeout = -1;
  return XPending(reinterpret_cast<XSource*>(s)->owner->display()) > 0;
}

gboolean sourceCheck(GSource* s) {
  auto* x = reinterpret_cast<XSource*>(s);
  // A hang-up or an error counts as ready too, so that Xlib gets to notice it.
  if (g_source_query_unix_fd(s, x->fd) & (G_IO_IN | G_IO_HUP | G_IO_ERR)) return TRUE;
  return XPending(x->owner->display()) > 0;
}

gboolean sourceDispatch(GSource* s, GSourceFunc, gpointer) {
  reinterpret_cast<XSource*>(s)->owner->processEvents();
  return G_SOURCE_CONTINUE;
}

GSourceFuncs sourceFuncs = {sourcePrepare, sourceCheck, sourceDispatch, nullptr, nullptr, nullptr};

// Packs a colour as 0xRRGGBB and drops its alpha. Channels are clamped first, so none can spill
// into its neighbour; 0.5 becomes 127.5 and rounds to 0x80.
unsigned long pixelOf(const Color& c, Appearance a) {
  const Rgba v = c.resolve(a);
  auto ch = [](double x) { return (unsigned long)std::lround(std::clamp(x, 0.0, 1.0) * 255); };
  return (ch(v.red) << 16) | (ch(v.green) << 8) | ch(v.blue);
}

// Copies an image surface of the window's depth to it and waits for the
// server.
void copyToWindow(Display* d, Window w, GC gc, Visual* visual, int depth,
                  cairo_surface_t* surface) {
  // Cairo may still hold back drawing; the flush puts it into the pixels before they are read
  // directly.
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  // The image only wraps the surface's pixels, with cairo's own stride, so the surface must live
  // until the image is gone.
  XImage* image =
      XCreateImage(d, visual, unsigned(depth), ZPixmap, 0,
                   reinterpret_cast<char*>(cairo_image_surface_get_data(surface)), unsigned(width),
                   unsigned(height), 32, cairo_image_surface_get_stride(surface));
  if (!image) return;
  XPutImage(d, w, gc, image, 0, 0, 0, 0, unsigned(width), unsigned(height));
  image->data = nullptr;  // the surface owns the pixels
  XDestroyImage(image);
  XSync(d, False);
}

void setMapped(Display* d, Window w, bool mapped) {
  if (mapped) {
    XMapRaised(d, w);
  } else {
    XUnmapWindow(d, w);
  }
  XSync(d, False);
}

// An empty result means the key has no function of its own, and the caller then treats the press
// as text. Both Enter keys count as Return.
std::optional<Key> keyOf(KeySym k) {
  switch (k) {
    case XK_Return:
    case XK_KP_Enter: return Key::returnKey;
    case XK_Escape: return Key::escape;
    case XK_BackSpace: return Key::backspace;
    case XK_Delete: return Key::deleteForward;
    case XK_Left: return Key::left;
    case XK_Right: return Key::right;
    case XK_Home: return Key::home;
    case XK_End: return Key::end;
    case XK_Tab: return Key::tab;
    default: return std::nullopt;
  }
}

// Runs redraw on a later turn of the loop, once however often it is asked
// for before then; not at all once the window is gone.
void postRedraw(DrovanelPlatform::GLibLoop& loop, bool& posted, const std::shared_ptr<bool>& alive,
                std::function<void()> redraw) {
  if (posted) return;
  posted = true;
  std::weak_ptr<bool> weak = alive;
  // posted is a reference into the window object, so the callback must check alive before it
  // touches it. The weak pointer lets the callback find out without keeping the flag alive.
  loop.post([&posted, weak, redraw = std::move(redraw)] {
    auto a = weak.lock();
    if (!a || !*a) return;
    // Cleared before drawing, so a request made during redraw() is posted for another turn and not
    // lost.
    posted = false;
    redraw();
  });
}

}  // namespace

// Turns a rectangle measured from the bottom of the screen into one measured from the top. With a
// root height of 1080, y 100 and height 50 give 1080 - 100 - 50 = 930.
Rect yUpToX11(const Rect& r, double rootHeight) {
  return {r.x, rootHeight - r.y - r.height, r.width, r.height};
}

// Returns null if there is no connection. An empty name is passed as null, which makes Xlib use
// the DISPLAY variable.
std::unique_ptr<X11Display> X11Display::open(DrovanelPlatform::GLibLoop& loop,
                                             const std::string& name) {
  Display* d = XOpenDisplay(name.empty() ? nullptr : name.c_str());
  if (!d) return nullptr;
  return std::unique_ptr<X11Display>(new X11Display(loop, d));
}

X11Display::X11Display(DrovanelPlatform::GLibLoop& loop, Display* d) : loop_(loop), display_(d) {
  // Text input: the input method named by XMODIFIERS, else the built-in one.
  if (XSupportsLocale()) {
    XSetLocaleModifiers("");
    im_ = XOpenIM(d, nullptr, nullptr, nullptr);
    if (!im_) {
      XSetLocaleModifiers("@im=none");
      im_ = XOpenIM(d, nullptr, nullptr, nullptr);
    }
  }
  if (im_) {
    XIMStyles* styles = nullptr;
    if (!XGetIMValues(im_, XNQueryInputStyle, &styles, nullptr) && styles) {
      // Over the spot where offered, else the input method's own window.
      const unsigned long wanted[] = {XIMPreeditPosition | XIMStatusNothing,
                                      XIMPreeditNothing | XIMStatusNothing,
                                      XIMPreeditNone | XIMStatusNone};
      // Goes through the styles in order of preference and stops at the first one the input method
      // supports. If none matches, imStyle_ stays 0 and windows do without an input context.
      for (unsigned long w : wanted) {
        for (unsigned short i = 0; i < styles->count_styles && !imStyle_; ++i) {
          if (styles->supported_styles[i] == w) imStyle_ = w;
        }
        if (imStyle_) break;
      }
      XFree(styles);
    }
  }
  auto* s = reinterpret_cast<XSource*>(g_source_new(&sourceFuncs, sizeof(XSource)));
  s->owner = this;
  s->fd = g_source_add_unix_fd(&s->base, ConnectionNumber(d),
                               GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR));
  source_ = &s->base;
  // Attached last, once owner and fd are set, because the loop may call the source from then on.
  g_source_attach(source_, loop.context());
}

X11Display::~X11Display() {
  // The source goes first, so the loop cannot call back into a display whose connection is closed.
  // The input method goes before the connection it uses.
  if (source_) {
    g_source_destroy(source_);
    g_source_unref(source_);
  }
  if (im_) XCloseIM(im_);
  XCloseDisplay(display_);
}

Size X11Display::rootSize() const {
  const int screen = DefaultScreen(display_);
  return {double(DisplayWidth(display_, screen)), double(DisplayHeight(display_, screen))};
}

Point X11Display::pointer() const {
  Window root, child;
  int rx = 0, ry = 0, wx = 0, wy = 0;
  unsigned int mask = 0;
  XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rx, &ry, &wx, &wy, &mask);
  return {double(rx), double(ry)};
}

// A compositing manager owns a selection named after the screen, such as _NET_WM_CM_S0. Panels ask
// on each redraw, so they follow a compositor that starts or stops.
bool X11Display::compositing() const {
  const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display_));
  const Atom a = XInternAtom(display_, name.c_str(), False);
  return XGetSelectionOwner(display_, a) != None;
}

void X11Display::processEvents() {
  // Empties the queue, including events that arrive while the handlers run.
  while (XPending(display_) > 0) {
    XEvent e;
    XNextEvent(display_, &e);
    if (XFilterEvent(&e, None)) continue;  // the input method's
    if (e.type == MappingNotify) {         // keys remapped, as input tools do to type any text
      XRefreshKeyboardMapping(&e.xmapping);
      continue;
    }
    dispatch(e);
  }
}

void X11Display::dispatch(XEvent& e) {
  const auto it = windows_.find(e.xany.window);
  if (it == windows_.end()) return;
  // The handler is copied because it may destroy its window, which erases the map entry and would
  // destroy the function while it runs. Events for windows already erased find no entry and are
  // dropped.
  const std::function<void(XEvent&)> handler = it->second;
  handler(e);
}

X11Window::X11Window(X11Display& display, TextEngine& text, WindowOptions options, Body body)
    : display_(display),
      options_(std::move(options)),
      renderer_(text),
      alive_(std::make_shared<bool>(true)) {
  Display* d = display_.display_;
  const int screen = DefaultScreen(d);
  // Rounds up so that no content is cut, 100.2 to 101 for instance, and keeps at least 1 because X
  // refuses a window of size zero.
  const unsigned w = unsigned(std::max(1.0, std::ceil(options_.size.width)));
  const unsigned h = unsigned(std::max(1.0, std::ceil(options_.size.height)));
  window_ = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, w, h, 0, 0,
                                pixelOf(options_.background, options_.appearance));
  long mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
              LeaveWindowMask | KeyPressMask | KeyReleaseMask | FocusChangeMask |
              StructureNotifyMask;
  // Title in UTF-8.
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  XChangeProperty(d, window_, XInternAtom(d, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(options_.title.data()),
                  int(options_.title.size()));
  XStoreName(d, window_, options_.title.c_str());
  // Fixed size.
  XSizeHints* hints = XAllocSizeHints();
  hints->flags = PMinSize | PMaxSize | PPosition;
  // Equal minimum and maximum tell the window manager not to offer resizing.
  hints->min_width = hints->max_width = int(w);
  hints->min_height = hints->max_height = int(h);
  XSetWMNormalHints(d, window_, hints);
  XFree(hints);
  XWMHints* wm = XAllocWMHints();
  wm->flags = InputHint | StateHint;
  wm->input = True;
  wm->initial_state = NormalState;
  XSetWMHints(d, window_, wm);
  XFree(wm);
  deleteAtom_ = XInternAtom(d, "WM_DELETE_WINDOW", False);
  // Having announced this protocol, the window gets a ClientMessage when the user closes it, which
  // handle() turns into close(). Without it the window manager may cut the whole connection.
  Atom protocols[] = {Atom(deleteAtom_)};
  XSetWMProtocols(d, window_, protocols, 1);
  gc_ = XCreateGC(d, window_, 0, nullptr);

  if (display_.im_ && display_.imStyle_) {
    XIC ic = nullptr;
    if (display_.imStyle_ & XIMPreeditPosition) {
      // This style needs a spot when the context is created. It starts at the corner, and
      // updateSpot() moves it to the caret after each redraw.
      XPoint spot{0, 0};
      XVaNestedList attrs = XVaCreateNestedList(0, XNSpotLocation, &spot, nullptr);
      ic = XCreateIC(display_.im_, XNInputStyle, display_.imStyle_, XNClientWindow, window_,
                     XNFocusWindow, window_, XNPreeditAttributes, attrs, nullptr);
      XFree(attrs);
    }
    // Reached with another style, or when the context above could not be made. If this fails too,
    // ic_ stays null and key presses are looked up without an input method.
    if (!ic) {
      ic = XCreateIC(display_.im_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                     XNClientWindow, window_, XNFocusWindow, window_, nullptr);
    }
    if (ic) {
      long filter = 0;
      // XGetICValues returns null on success. The input method needs these events as well, so they
      // join the mask before XSelectInput sets it.
      if (!XGetICValues(ic, XNFilterEvents, &filter, nullptr)) mask |= filter;
      ic_ = ic;
    }
  }
  XSelectInput(d, window_, mask);
  display_.windows_[window_] = [this](XEvent& e) { handle(e); };

  host_ = std::make_unique<ViewHost>(display_.loop(), text, options_.size, std::move(body),
                                     options_.appearance);
  host_->onNeedsDisplay = [this] { scheduleRedraw(); };
}

X11Window::~X11Window() {
  *alive_ = false;
  // From here on neither the host nor an event can call back into this object, and redraws already
  // posted stop at the cleared alive flag. Only then are the X resources released.
  host_->onNeedsDisplay = nullptr;
  display_.windows_.erase(window_);
  Display* d = display_.display_;
  if (ic_) XDestroyIC(static_cast<XIC>(ic_));
  XFreeGC(d, static_cast<GC>(gc_));
  XDestroyWindow(d, window_);
  XSync(d, False);
}

// Maps the window and draws it. onShown runs beforehand and only if the window was hidden; showing
// a visible window again just raises and redraws it.
void X11Window::show() {
  Display* d = display_.display_;
  if (!mapped_ && onShown) onShown();
  // Later calls do not move the window, so it stays where the user put it.
  if (!placed_) {  // centred the first time
    const Size root = display_.rootSize();
    XMoveWindow(d, window_, int((root.width - options_.size.width) / 2),
                int((root.height - options_.size.height) / 2));
    placed_ = true;
  }
  setMapped(d, window_, true);
  // Set without waiting for MapNotify, because redraw() does nothing while the window counts as
  // hidden.
  mapped_ = true;
  redraw();
}

void X11Window::raise() {
  XRaiseWindow(display_.display_, window_);
  XFlush(display_.display_);
}

void X11Window::focus() {
  // X answers with an error when focus is set on a window that is not visible.
  if (!mapped_) return;
  XSetInputFocus(display_.display_, window_, RevertToParent, CurrentTime);
  XSync(display_.display_, False);
}

// Only unmaps the window. The host and its state stay, so show() brings back the same content.
void X11Window::close() {
  setMapped(display_.display_, window_, false);
  mapped_ = false;
}

void X11Window::scheduleRedraw() {
  // Nothing is posted while hidden; show() and MapNotify bring the picture up to date.
  if (!mapped_) return;
  postRedraw(display_.loop(), redrawPosted_, alive_, [this] { redraw(); });
}

Bitmap X11Window::renderImage() {
  host_->flush();
  Bitmap b = *Bitmap::create(BitmapFormat::argb, int(std::ceil(options_.size.width)),
                             int(std::ceil(options_.size.height)));
  cairo_t* cr = cairo_create(b.surface());
  const Rgba bg = options_.background.resolve(host_->appearance());
  // Takes the background's red, green and blue without its alpha, so the image starts out opaque.
  cairo_set_source_rgb(cr, bg.red, bg.green, bg.blue);
  cairo_paint(cr);
  drawHost(cr, renderer_, *host_);
  cairo_destroy(cr);
  cairo_surface_flush(b.surface());
  return b;
}

void X11Window::redraw() {
  if (!mapped_) return;
  Bitmap frame = renderImage();
  Display* d = display_.display_;
  const int screen = DefaultScreen(d);
  // XCreateSimpleWindow took visual and depth from the root window, so the screen's defaults
  // match. XPutImage needs an image of the window's own depth.
  copyToWindow(d, window_, static_cast<GC>(gc_), DefaultVisual(d, screen), DefaultDepth(d, screen),
               frame.surface());
  updateSpot();
}

void X11Window::updateSpot() {
  if (!ic_ || !(display_.imStyle_ & XIMPreeditPosition)) return;
  const std::optional<Rect> caret = host_->caretRect();
  if (!caret) return;
  // The input method places its text at the lower left of the caret. Host and window coordinates
  // are the same here.
  XPoint spot{short(caret->x), short(caret->maxY())};
  XVaNestedList attrs = XVaCreateNestedList(0, XNSpotLocation, &spot, nullptr);
  XSetICValues(static_cast<XIC>(ic_), XNPreeditAttributes, attrs, nullptr);
  XFree(attrs);
}

void X11Window::handle(XEvent& e) {
  switch (e.type) {
    case Expose:
      // count tells how many Expose events still follow; waiting for 0 asks for one redraw per
      // series.
      if (e.xexpose.count == 0) scheduleRedraw();
      break;
    case MapNotify:
      mapped_ = true;
      scheduleRedraw();
      break;
    // Also arrives when the window manager hides the window, so drawing stops then too.
    case UnmapNotify: mapped_ = false; break;
    case ButtonPress: {
      const Point p{double(e.xbutton.x), double(e.xbutton.y)};
      if (e.xbutton.button == Button1) host_->pointerDown(p);
      // X reports the wheel as buttons 4 and 5; a notch scrolls 40 up or down.
      if (e.xbutton.button == Button4) host_->scroll(p, -40);
      if (e.xbutton.button == Button5) host_->scroll(p, 40);
      break;
    }
    case ButtonRelease:
      if (e.xbutton.button == Button1) {
        host_->pointerUp({double(e.xbutton.x), double(e.xbutton.y)});
      }
      break;
    case MotionNotify: host_->pointerMoved({double(e.xmotion.x), double(e.xmotion.y)}); break;
    case LeaveNotify: host_->pointerLeft(); break;
    case FocusIn:
      if (ic_) XSetICFocus(static_cast<XIC>(ic_));
      if (display_.onBecameActive) display_.onBecameActive();
      break;
    case FocusOut:
      if (ic_) XUnsetICFocus(static_cast<XIC>(ic_));
      break;
    case KeyPress: {
      char buffer[256];
      KeySym sym = NoSymbol;
      int length = 0;
      std::vector<char> big;
      char* text = buffer;
      if (ic_) {
        Status status = 0;
        length = Xutf8LookupString(static_cast<XIC>(ic_), &e.xkey, buffer, sizeof buffer - 1, &sym,
                                   &status);
        // On overflow the call returns the length it needs and no text. A 400 byte input gets a
        // buffer of 401 and is looked up again.
        if (status == XBufferOverflow) {
          big.resize(std::size_t(length) + 1);
          text = big.data();
          length = Xutf8LookupString(static_cast<XIC>(ic_), &e.xkey, text, length, &sym, &status);
        }
        // The status says which results are valid. The other one is cleared, so that text
        // committed by an input method is not mistaken for a key, nor a bare key for text.
        if (status != XLookupChars && status != XLookupBoth) length = 0;
        if (status != XLookupKeySym && status != XLookupBoth) sym = NoSymbol;
      } else {
        length = XLookupString(&e.xkey, buffer, sizeof buffer - 1, &sym, nullptr);
      }
      // Named keys come before text, so Return reaches the host as a key and not as a control
      // character. Text typed with Control held is dropped.
      if (const std::optional<Key> k = keyOf(sym)) {
        host_->keyPressed(*k);
      } else if (length > 0 && !(e.xkey.state & ControlMask)) {
        host_->insertText(std::string_view(text, std::size_t(length)));
      }
      break;
    }
    case ClientMessage:
      if (e.xclient.format == 32 && (unsigned long)e.xclient.data.l[0] == deleteAtom_) close();
      break;
    default: break;
  }
}

X11Panel::X11Panel(X11Display& display, TextEngine& text, Size size, Body body,
                   Appearance appearance)
    : display_(display), renderer_(text), alive_(std::make_shared<bool>(true)) {
  Display* d = display_.display_;
  const int screen = DefaultScreen(d);
  XVisualInfo info;
  Visual* visual = DefaultVisual(d, screen);
  depth_ = DefaultDepth(d, screen);
  XSetWindowAttributes attrs{};
  // With override_redirect the window manager leaves the panel alone. The border pixel must be
  // given because the default is copied from the parent, which fails when the depths differ.
  unsigned long mask = CWOverrideRedirect | CWBorderPixel | CWBackPixel;
  attrs.override_redirect = True;
  attrs.border_pixel = 0;
  attrs.background_pixel = 0;
  // A 32 bit visual gives the window an alpha channel. As it differs from the root's visual, it
  // needs a colormap of its own. Without one the panel uses the default visual, and redraw() cuts
  // its outline by shape instead.
  if (XMatchVisualInfo(d, screen, 32, TrueColor, &info)) {
    visual = info.visual;
    depth_ = 32;
    colormap_ = XCreateColormap(d, RootWindow(d, screen), visual, AllocNone);
    attrs.colormap = colormap_;
    mask |= CWColormap;
  }
  visual_ = visual;
  const unsigned w = unsigned(std::max(1.0, std::ceil(size.width)));
  const unsigned h = unsigned(std::max(1.0, std::ceil(size.height)));
  window_ = XCreateWindow(d, RootWindow(d, screen), 0, 0, w, h, 0, depth_, InputOutput, visual,
                          mask, &attrs);
  XWMHints* wm = XAllocWMHints();
  wm->flags = InputHint;
  wm->input = False;  // never focused
  XSetWMHints(d, window_, wm);
  XFree(wm);
  // Clicks pass through: an empty input shape.
  XShapeCombineRectangles(d, window_, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
  // No pointer or key events are asked for; the panel just needs to know when to draw.
  XSelectInput(d, window_, ExposureMask | StructureNotifyMask);
  gc_ = XCreateGC(d, window_, 0, nullptr);
  display_.windows_[window_] = [this](XEvent& e) { handle(e); };
  host_ = std::make_unique<ViewHost>(display_.loop(), text, size, std::move(body), appearance);
  // Set after the host exists and cleared first in the destructor, since it captures this.
  host_->onNeedsDisplay = [this] {
    postRedraw(display_.loop(), redrawPosted_, alive_, [this] { redraw(); });
  };
}

X11Panel::~X11Panel() {
  *alive_ = false;
  host_->onNeedsDisplay = nullptr;
  display_.windows_.erase(window_);
  Display* d = display_.display_;
  XFreeGC(d, static_cast<GC>(gc_));
  XDestroyWindow(d, window_);
  // Set only with the 32 bit visual, and freed after the window that uses it.
  if (colormap_) XFreeColormap(d, colormap_);
  XSync(d, False);
}

void X11Panel::showAt(Point topLeft) {
  Display* d = display_.display_;
  // Moved before it is mapped, so it does not appear at its old place first.
  XMoveWindow(d, window_, int(std::lround(topLeft.x)), int(std::lround(topLeft.y)));
  setMapped(d, window_, true);
  mapped_ = true;
  redraw();
}

void X11Panel::hide() {
  setMapped(display_.display_, window_, false);
  mapped_ = false;
}

void X11Panel::setAlpha(double alpha) {
  // Kept even while hidden, when redraw() returns at once; the next showAt() draws with it.
  alpha_ = std::clamp(alpha, 0.0, 1.0);
  redraw();
}

void X11Panel::redraw() {
  if (!mapped_) return;
  host_->flush();
  const Size s = host_->size();
  const int w = int(std::ceil(s.width)), h = int(std::ceil(s.height));
  Bitmap frame = *Bitmap::create(BitmapFormat::argb, w, h);
  cairo_t* cr = cairo_create(frame.surface());
  // The drawing is collected in a group and faded as a whole. Fading shape by shape would let
  // overlapping parts show through one another.
  cairo_push_group(cr);
  drawHost(cr, renderer_, *host_);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, alpha_);
  cairo_destroy(cr);
  cairo_surface_flush(frame.surface());
  Display* d = display_.display_;
  if (!display_.compositing() || depth_ != 32) {
    // No one blends alpha: the window takes the drawing's coverage as shape.
    const int stride = (w + 7) / 8;
    // One bit per pixel, with rows rounded up to whole bytes: a width of 10 takes 2 bytes. Bits
    // start at zero, which means outside the shape.
    std::vector<char> bits(std::size_t(stride) * std::size_t(h), 0);
    const unsigned char* data = cairo_image_surface_get_data(frame.surface());
    const int rowBytes = cairo_image_surface_get_stride(frame.surface());
    for (int y = 0; y < h; ++y) {
      // Cairo stores a pixel as a 32 bit number in native byte order, so the shift by 24 finds the
      // alpha on any machine.
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * rowBytes);
      for (int x = 0; x < w; ++x) {
        // Pixels at least half covered belong to the shape, lowest bit first: pixel 10 is bit 2 of
        // byte 1. alpha_ is already in these values, so at 0.4 an opaque pixel holds 102 and drops
        // out.
        if ((row[x] >> 24) >= 0x80) bits[std::size_t(y * stride + x / 8)] |= char(1 << (x % 8));
      }
    }
    const Pixmap mask = XCreateBitmapFromData(d, window_, bits.data(), unsigned(w), unsigned(h));
    XShapeCombineMask(d, window_, ShapeBounding, 0, 0, mask, ShapeSet);
    XFreePixmap(d, mask);
  } else {
    // Removes a shape left from a redraw without a compositor, which would otherwise keep cutting
    // the soft edges.
    XShapeCombineMask(d, window_, ShapeBounding, 0, 0, None, ShapeSet);
  }
  copyToWindow(d, window_, static_cast<GC>(gc_), static_cast<Visual*>(visual_), depth_,
               frame.surface());
}

void X11Panel::handle(XEvent& e) {
  // Draws at once instead of posting; earlier events of the same series are skipped.
  if (e.type == Expose && e.xexpose.count == 0) redraw();
}

}  // namespace DrovanelUI

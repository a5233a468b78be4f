#include "XTestEventSystem.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

namespace DrovanelPlatform {

namespace {

// How long a spare key stays bound after its characters were typed, so
// that clients read the binding before it goes.
constexpr std::chrono::milliseconds kUnbindDelay{60};

// KeyMap's key codes (the US ANSI positions) to keysyms.
unsigned keysymFor(std::uint16_t keyCode) {
  static constexpr char ansi[] = "asdfhgzxcv\0bqweryt123465=97-80]ou[ip\0lj'k;\\,/nm.\0\0`";
  if (keyCode < sizeof(ansi) - 1 && ansi[keyCode]) return static_cast<unsigned char>(ansi[keyCode]);
  switch (keyCode) {
    case 36: return XK_Return;
    case 48: return XK_Tab;
    case 49: return XK_space;
    case 51: return XK_BackSpace;
    case 53: return XK_Escape;
    case 76: return XK_KP_Enter;
    case 79: return XK_F18;
    case 80: return XK_F19;
    case 115: return XK_Home;
    case 116: return XK_Prior;
    case 117: return XK_Delete;
    case 119: return XK_End;
    case 121: return XK_Next;
    case 123: return XK_Left;
    case 124: return XK_Right;
    case 125: return XK_Down;
    case 126: return XK_Up;
    default: return NoSymbol;
  }
}

unsigned keysymOfScalar(char32_t c) { return c < 0x100 ? c : 0x1000000 + c; }

}  // namespace

std::unique_ptr<XTestEventSystem> XTestEventSystem::open(const std::string& display) {
  Display* d = XOpenDisplay(display.empty() ? nullptr : display.c_str());
  if (!d) return nullptr;
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
    XCloseDisplay(d);
    return nullptr;
  }
  int minCode = 0, maxCode = 0, perCode = 0;
  XDisplayKeycodes(d, &minCode, &maxCode);
  KeySym* map = XGetKeyboardMapping(d, minCode, maxCode - minCode + 1, &perCode);
  std::vector<unsigned char> spare;
  for (int code = maxCode; map && code >= minCode && spare.size() < 8; --code) {
    bool empty = true;
    for (int i = 0; i < perCode; ++i)
      if (map[(code - minCode) * perCode + i] != NoSymbol) empty = false;
    if (empty) spare.push_back(static_cast<unsigned char>(code));
  }
  if (map) XFree(map);
  return std::unique_ptr<XTestEventSystem>(new XTestEventSystem(d, std::move(spare)));
}

XTestEventSystem::XTestEventSystem(Display* display, std::vector<unsigned char> spare)
    : display_(display), spare_(std::move(spare)) {}

XTestEventSystem::~XTestEventSystem() { XCloseDisplay(display_); }

std::unique_ptr<EventTap> XTestEventSystem::createTap(std::uint32_t, TapCallback) {
  return nullptr;
}

std::optional<EventSource> XTestEventSystem::createSource(std::int64_t userData) {
  return EventSource{userData};
}

std::optional<KeyEventValue> XTestEventSystem::makeKey(const std::optional<EventSource>& source,
                                                       std::uint16_t keyCode, bool down) {
  KeyEventValue e;
  e.type = down ? KeyEventType::keyDown : KeyEventType::keyUp;
  e.keyCode = keyCode;
  e.userData = source ? source->userData : 0;
  return e;
}

void XTestEventSystem::key(unsigned keysym, bool down) {
  KeyCode code = XKeysymToKeycode(display_, keysym);
  if (code) XTestFakeKeyEvent(display_, code, down, CurrentTime);
}

void XTestEventSystem::typeText(const std::u16string& text) {
  std::vector<char32_t> scalars;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    scalars.push_back(c);
  }
  std::size_t used = 0;
  auto unbind = [&] {
    XSync(display_, False);
    std::this_thread::sleep_for(kUnbindDelay);
    for (std::size_t i = 0; i < used; ++i) {
      KeySym none = NoSymbol;
      XChangeKeyboardMapping(display_, spare_[i], 1, &none, 1);
    }
    XSync(display_, False);
    used = 0;
  };
  for (char32_t c : scalars) {
    if (used == spare_.size()) unbind();
    if (spare_.empty()) return;
    KeySym sym = keysymOfScalar(c);
    unsigned char code = spare_[used++];
    XChangeKeyboardMapping(display_, code, 1, &sym, 1);
    XSync(display_, False);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
  }
  unbind();
}

void XTestEventSystem::post(const KeyEventValue& event) {
  std::lock_guard lock(mutex_);
  if (event.type != KeyEventType::keyDown && event.type != KeyEventType::keyUp) return;
  bool down = event.type == KeyEventType::keyDown;
  if (!event.text.empty()) {
    // The down types the text; its up has nothing left to do.
    if (down) typeText(event.text);
    return;
  }
  unsigned sym = keysymFor(event.keyCode);
  if (sym == NoSymbol) return;
  std::vector<unsigned> mods;
  if (event.flags & (KeyEventFlag::command | KeyEventFlag::control)) mods.push_back(XK_Control_L);
  if (event.flags & KeyEventFlag::shift) mods.push_back(XK_Shift_L);
  if (event.flags & KeyEventFlag::option) mods.push_back(XK_Alt_L);
  if (down)
    for (unsigned m : mods) key(m, true);
  key(sym, down);
  if (!down)
    for (unsigned m : mods) key(m, false);
  XSync(display_, False);
}

}  // namespace DrovanelPlatform

/*
 * Reads and serves the X11 CLIPBOARD selection over its own connection. Writes go through own(),
 * which stores items_ and takes the selection; pump() then passes other clients' requests to
 * serve(), and large answers wait in outgoing_ for their readers. Reads go through data() and
 * itemTypes(): from items_ while we own the selection, otherwise by convert(), which blocks in
 * waitFor() up to a deadline. waitFor() passes the events it takes to handle(), so serving goes on
 * during a read. count_ rises with each owner notice and shows when cached targets are stale.
 */
#include "linux/desktop/X11Pasteboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <glib-unix.h>
#include <poll.h>

#include <algorithm>
#include <mutex>
#include <set>

#include "linux/ClipboardDecode.h"

namespace DrovanelPlatform {

namespace {

// Properties larger than this go by INCR, in chunks of at most this.
constexpr std::size_t kLargestProperty = 256 * 1024;
// The most targets taken from an owner's list, and pairs from a MULTIPLE.
constexpr std::size_t kMostTargets = 1024;
// Reply properties to move through when a read is abandoned, so that a
// late chunk of the abandoned owner never lands in a later reply.
constexpr int kReplyProperties = 4;
constexpr guint kSweepMs = 500;

// Targets about the selection rather than its contents.
const std::set<std::string>& metaTargets() {
  static const std::set<std::string> names{"TARGETS",        "MULTIPLE", "TIMESTAMP",
                                           "SAVE_TARGETS",   "DELETE",   "INSERT_SELECTION",
                                           "INSERT_PROPERTY"};
  return names;
}

// Xlib reports errors to one process-wide handler, whose default ends the
// process. Errors on our connections (a requestor's window gone, an atom a
// peer made up) are expected; errors on other connections go on as before.
std::mutex trapMutex;
std::set<Display*> trapped;
XErrorHandler previousHandler = nullptr;

int trapErrors(Display* d, XErrorEvent* e) {
  {
    std::lock_guard lock(trapMutex);
    if (trapped.contains(d)) return 0;
  }
  return previousHandler ? previousHandler(d, e) : 0;
}

void trap(Display* d) {
  static std::once_flag once;
  // Installed once per process: a second XSetErrorHandler would return trapErrors itself as the
  // previous handler, and errors of other connections would then recurse without end.
  std::call_once(once, [] { previousHandler = XSetErrorHandler(trapErrors); });
  std::lock_guard lock(trapMutex);
  trapped.insert(d);
}

void untrap(Display* d) {
  std::lock_guard lock(trapMutex);
  trapped.erase(d);
}

struct Property {
  Atom type = None;
  int format = 0;
  std::string bytes;
};

enum class Got { ok, missing, tooBig };

// A whole property of at most max bytes, left in place.
Got readProperty(Display* d, Window w, Atom p, std::size_t max, Property& out) {
  Atom type = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  // A read of length 0 copies nothing but reports the type and, in after, the size in bytes, so
  // the limit is checked before any data is fetched.
  if (XGetWindowProperty(d, w, p, 0, 0, False, AnyPropertyType, &type, &format, &n, &after,
                         &data) != Success)
    return Got::missing;
  if (data) XFree(data);
  if (type == None) return Got::missing;
  if (after > max) return Got::tooBig;
  data = nullptr;
  // The length counts 4-byte units, rounded up: 5 bytes ask for (5 + 3) / 4 = 2 units.
  if (XGetWindowProperty(d, w, p, 0, static_cast<long>((after + 3) / 4), False, AnyPropertyType,
                         &type, &format, &n, &after, &data) != Success ||
      type == None) {
    if (data) XFree(data);
    return Got::missing;
  }
  // Xlib returns format 32 as an array of long. Three atoms are 12 bytes in the property but 24
  // bytes here where long has 64 bits, so bytes can be longer than max, which limits the
  // property's own size.
  std::size_t unit = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
  out.type = type;
  out.format = format;
  out.bytes.assign(reinterpret_cast<const char*>(data), data ? n * unit : 0);
  if (data) XFree(data);
  return after ? Got::missing : Got::ok;  // it grew while we read
}

void setAtoms(Display* d, Window w, Atom property, Atom type, const std::vector<Atom>& atoms) {
  // Xlib takes format 32 data as longs, whatever their width, and counts elements rather than
  // bytes.
  std::vector<long> v(atoms.begin(), atoms.end());
  XChangeProperty(d, w, property, type, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(v.data()), static_cast<int>(v.size()));
}

}  // namespace

// An INCR transfer of ours to a reader.
struct X11Pasteboard::Outgoing {
  Window requestor;
  Atom property;
  Atom type;
  std::shared_ptr<const std::vector<PasteboardItem>> contents;  // keeps data alive
  // Points into contents, so it stays valid when own() or lose() replaces items_.
  const std::string* data;
  std::size_t sent = 0;
  // Renewed with each chunk that carries data; once it passes, dropTransfers() forgets the reader.
  Clock::time_point deadline;
};

// Null without a display or without XFixes, whose notices drive count_. Errors are trapped before
// the constructor sends its first request.
std::unique_ptr<X11Pasteboard> X11Pasteboard::open(GMainContext* context, Limits limits,
                                                   const std::string& display) {
  Display* d = XOpenDisplay(display.empty() ? nullptr : display.c_str());
  if (!d) return nullptr;
  int event = 0, error = 0;
  if (!XFixesQueryExtension(d, &event, &error)) {
    XCloseDisplay(d);
    return nullptr;
  }
  trap(d);
  return std::unique_ptr<X11Pasteboard>(new X11Pasteboard(d, context, limits, event));
}

X11Pasteboard::X11Pasteboard(Display* display, GMainContext* context, Limits limits, int fixesEvent)
    : display_(display),
      context_(context ? context : g_main_context_default()),
      limits_(limits),
      fixesEvent_(fixesEvent) {
  long most = XExtendedMaxRequestSize(display_);
  if (!most) most = XMaxRequestSize(display_);
  // Request sizes are in 4-byte units, and 1024 bytes are left for the request's header. A server
  // limit of 65535 units gives 262140 - 1024 = 261116 bytes, just under kLargestProperty.
  chunk_ = std::min<std::size_t>(kLargestProperty, static_cast<std::size_t>(most) * 4 - 1024);

  // The order must match the indexes into a below.
  const char* names[] = {"CLIPBOARD",
                         "TARGETS",
                         "MULTIPLE",
                         "TIMESTAMP",
                         "INCR",
                         "ATOM_PAIR",
                         "SAVE_TARGETS",
                         "CLIPBOARD_MANAGER",
                         pasteboardTextType,
                         "text/plain;charset=utf-8",
                         "_DROVANEL_TIME"};
  Atom a[std::size(names)];
  XInternAtoms(display_, const_cast<char**>(names), std::size(names), False, a);
  clipboard_ = a[0], targets_ = a[1], multiple_ = a[2], timestamp_ = a[3], incr_ = a[4];
  atomPair_ = a[5], saveTargets_ = a[6], manager_ = a[7], utf8_ = a[8], textPlain_ = a[9];
  timeProperty_ = a[10];
  for (int i = 0; i < kReplyProperties; ++i)
    properties_.push_back(
        XInternAtom(display_, ("_DROVANEL_SELECTION" + std::to_string(i)).c_str(), False));

  // Not mapped: the window serves to own the selection, receive replies and obtain server times.
  window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display_, window_, PropertyChangeMask);
  // Covers a new owner as well as an owner that vanishes by closing its window or its connection.
  XFixesSelectSelectionInput(display_, window_, clipboard_,
                             XFixesSetSelectionOwnerNotifyMask |
                                 XFixesSelectionWindowDestroyNotifyMask |
                                 XFixesSelectionClientCloseNotifyMask);
  XSync(display_, False);

  watch_ = g_unix_fd_source_new(ConnectionNumber(display_), G_IO_IN);
  g_source_set_callback(watch_, G_SOURCE_FUNC(+[](int, GIOCondition, gpointer self) -> gboolean {
                          static_cast<X11Pasteboard*>(self)->pump();
                          return G_SOURCE_CONTINUE;
                        }),
                        this, nullptr);
  g_source_attach(watch_, context_);
  // Events that XSync has already moved into Xlib's queue no longer make the descriptor readable,
  // so they are handled now.
  pump();
}

X11Pasteboard::~X11Pasteboard() {
  // The handover comes first because it needs the window, the selection and working transfers. The
  // sources go before the connection they watch, and errors stay trapped until XCloseDisplay has
  // returned, since it can still report some.
  handToManager();
  dropTransfers(true);
  if (sweep_) g_source_destroy(sweep_);
  if (watch_) {
    g_source_destroy(watch_);
    g_source_unref(watch_);
  }
  XDestroyWindow(display_, window_);
  XCloseDisplay(display_);
  untrap(display_);
}

void X11Pasteboard::pump() {
  // XNextEvent blocks on an empty queue, so XPending is asked before each event.
  while (XPending(display_)) {
    XEvent e;
    XNextEvent(display_, &e);
    handle(e);
  }
}

void X11Pasteboard::handle(XEvent& e) {
  if (e.type == fixesEvent_ + XFixesSelectionNotify) {
    // Our own takeovers count as well, so a write also moves the change count.
    if (reinterpret_cast<XFixesSelectionNotifyEvent&>(e).selection == clipboard_) ++count_;
    return;
  }
  switch (e.type) {
    case SelectionClear:
      // A notice older than our ownership is about an earlier one.
      if (e.xselectionclear.selection == clipboard_ && e.xselectionclear.window == window_ &&
          e.xselectionclear.time >= ownTime_)
        lose();
      break;
    case SelectionRequest:
      if (e.xselectionrequest.owner == window_) serve(e);
      break;
    case PropertyNotify:
      // Only a deletion in another client's window is a reader asking for more; deletions in our
      // own window belong to our reads.
      if (e.xproperty.state != PropertyDelete || e.xproperty.window == window_) break;
      for (auto& out : outgoing_)
        if (out->requestor == e.xproperty.window && out->property == e.xproperty.atom) {
          sendChunk(*out);
          break;
        }
      // Removes a transfer whose empty last chunk has just gone out, along with those past their
      // deadline.
      dropTransfers(false);
      break;
    default: break;
  }
}

// Takes events until done accepts one or the deadline passes. done sees each event after handle()
// has acted on it, so it can test state that handle() changes, as handToManager() does with
// outgoing_. Events behind the accepted one can remain in Xlib's queue, where the descriptor watch
// does not notice them; own(), data() and itemTypes() therefore pump() afterwards.
template <typename Done>
X11Pasteboard::Wait X11Pasteboard::waitFor(Clock::time_point deadline, Done done) {
  XFlush(display_);
  for (;;) {
    while (XPending(display_)) {
      XEvent e;
      XNextEvent(display_, &e);
      handle(e);
      if (done(e)) return Wait::done;
    }
    // Rounded up: with 0.4 ms left, poll waits 1 ms, where rounding down would end the wait early.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return Wait::timedOut;
    pollfd p{ConnectionNumber(display_), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left.count()));
  }
}

std::optional<X11Pasteboard::Time> X11Pasteboard::serverTime() {
  // A change to a property of ours comes back stamped with the server's time.
  unsigned char none = 0;
  // Appending zero bytes leaves the property's value alone, yet the server still sends a
  // PropertyNotify.
  XChangeProperty(display_, window_, timeProperty_, XA_INTEGER, 8, PropModeAppend, &none, 0);
  std::optional<Time> time;
  waitFor(Clock::now() + limits_.reply, [&](const XEvent& e) {
    if (e.type != PropertyNotify || e.xproperty.window != window_ ||
        e.xproperty.atom != timeProperty_)
      return false;
    time = e.xproperty.time;
    return true;
  });
  return time;
}

std::int64_t X11Pasteboard::changeCount() {
  // The round trip brings in the owner notices that the server sent before its reply, so the count
  // is current.
  XSync(display_, False);
  pump();
  return count_;
}

// Takes the clipboard for items, which may be empty. A real server time is needed, because serve()
// and the SelectionClear case compare later timestamps with ownTime_.
bool X11Pasteboard::own(std::vector<PasteboardItem> items) {
  auto time = serverTime();
  if (!time) return false;
  items_ = std::make_shared<const std::vector<PasteboardItem>>(std::move(items));
  owned_ = true;
  ownTime_ = *time;
  XSetSelectionOwner(display_, clipboard_, window_, *time);
  // The server ignores a request older than the latest owner change without reporting an error, so
  // the owner is asked for.
  bool ok = XGetSelectionOwner(display_, clipboard_) == window_;
  if (!ok) lose();
  pump();
  return ok;
}

void X11Pasteboard::lose() {
  owned_ = false;
  // A new empty vector rather than a null pointer: ownData() and servedTargets() use items_
  // unchecked. Running transfers keep the old one through their contents.
  items_ = std::make_shared<const std::vector<PasteboardItem>>();
}

// Owns an empty list instead of giving up the selection. TARGETS is still answered, but every
// request for contents is refused.
void X11Pasteboard::clear() { own({}); }

bool X11Pasteboard::write(const std::vector<PasteboardItem>& items) { return own(items); }

bool X11Pasteboard::setString(const std::string& text) {
  return own({{{pasteboardTextType, text}}});
}

// The pointer leads into items_, so it must not be kept past the next own() or lose() without a
// share of that vector.
const std::string* X11Pasteboard::ownData(std::size_t item, const std::string& type) const {
  if (item >= items_->size()) return nullptr;
  auto& found = (*items_)[item];
  auto it = found.find(type);
  // Plain text under either of its names.
  static const std::string textPlain = "text/plain;charset=utf-8";
  if (it == found.end() && type == pasteboardTextType) it = found.find(textPlain);
  if (it == found.end() && type == textPlain) it = found.find(pasteboardTextType);
  return it == found.end() ? nullptr : &it->second;
}

X11Pasteboard::Atom X11Pasteboard::atom(const std::string& name, bool onlyIfExists) {
  if (auto it = atoms_.find(name); it != atoms_.end()) return it->second;
  Atom a = XInternAtom(display_, name.c_str(), onlyIfExists);
  // None is not cached, because another client can create the atom later.
  if (a != None) atoms_[name] = a;
  return a;
}

// Nothing means that the owner gave no usable list, while an empty list means that nobody owns the
// clipboard. Our own contents list each item; another owner's appear as one item, since a
// selection has no notion of several.
std::optional<std::vector<std::vector<std::string>>> X11Pasteboard::itemTypes() {
  changeCount();
  std::vector<std::vector<std::string>> out;
  if (owned_) {
    for (auto& item : *items_) {
      auto& types = out.emplace_back();
      for (auto& [type, bytes] : item) types.push_back(type);
    }
    return out;
  }
  if (XGetSelectionOwner(display_, clipboard_) == None) return out;
  // Taken before the request: if the owner changes during convert(), the cache is filed under the
  // old count and the next call asks again.
  auto at = count_;
  if (targetsAt_ != at) {
    auto reply = convert(targets_);
    auto atoms = reply ? ClipboardDecode::targets(reply->format, reply->bytes) : std::nullopt;
    pump();
    if (!atoms) return std::nullopt;
    // Zero is None, which names no atom.
    atoms->erase(std::remove(atoms->begin(), atoms->end(), 0u), atoms->end());
    if (atoms->size() > kMostTargets) atoms->resize(kMostTargets);
    std::vector<Atom> list(atoms->begin(), atoms->end());
    std::vector<char*> names(list.size(), nullptr);
    // Names of made-up atoms stay null.
    if (!list.empty())
      XGetAtomNames(display_, list.data(), static_cast<int>(list.size()), names.data());
    std::vector<std::string> types;
    for (char* n : names) {
      if (!n) continue;
      std::string name(n);
      XFree(n);
      if (!metaTargets().contains(name) &&
          std::find(types.begin(), types.end(), name) == types.end())
        types.push_back(std::move(name));
    }
    bool text = std::find(types.begin(), types.end(), pasteboardTextType) != types.end();
    bool plain = std::find(types.begin(), types.end(), "text/plain;charset=utf-8") != types.end();
    // An owner with only text/plain;charset=utf-8 is also listed under the pasteboard's text type,
    // for which data() tries both names.
    if (!text && plain) types.push_back(pasteboardTextType);
    targetsCache_ = std::move(types);
    targetsAt_ = at;
  }
  out.push_back(targetsCache_);
  return out;
}

// Returns the bytes of one type, from items_ or from the other owner. A refusal, a timeout, a
// value over the limit and a format other than 8 all give nothing.
std::optional<std::string> X11Pasteboard::data(std::size_t item, const std::string& type) {
  changeCount();
  if (owned_) {
    auto bytes = ownData(item, type);
    return bytes ? std::optional<std::string>(*bytes) : std::nullopt;
  }
  if (item != 0 || XGetSelectionOwner(display_, clipboard_) == None) return std::nullopt;
  std::vector<Atom> tries;
  if (type == pasteboardTextType) {
    // When the owner does not reply to the first name, stuckAt_ makes the second convert() return
    // at once, so a hung owner costs one reply wait, not two.
    tries = {utf8_, textPlain_};
  } else if (Atom a = atom(type, true); a != None) {
    tries = {a};
  }
  std::optional<std::string> out;
  for (Atom target : tries) {
    // These targets describe the selection and are not offered as contents.
    if (target == targets_ || target == multiple_ || target == timestamp_) break;
    auto reply = convert(target);
    if (reply && reply->format == 8) {
      out = std::move(reply->bytes);
      break;
    }
  }
  pump();
  return out;
}

std::optional<std::string> X11Pasteboard::string() { return data(0, pasteboardTextType); }

// Reading from another owner -------------------------------------------------

void X11Pasteboard::abandon(std::optional<std::int64_t> stuckAt) {
  // With a count, convert() refuses to ask that owner again until count_ changes. Without one,
  // only this read is given up and the owner may be asked again.
  if (stuckAt) stuckAt_ = *stuckAt;
  // Wraps round: with four properties, index 3 is followed by 0.
  property_ = (property_ + 1) % properties_.size();
}

// Asks the current owner for one target and waits for the answer, at most limits_.reply for the
// first sign of it and limits_.transfer in all. Callers must pump() afterwards.
std::optional<X11Pasteboard::Reply> X11Pasteboard::convert(Atom target) {
  const auto owner = count_;  // the owner asked, whatever arrives meanwhile
  if (stuckAt_ == owner) return std::nullopt;
  auto time = serverTime();
  if (!time) return std::nullopt;
  Atom property = properties_[property_];
  // Removes what an earlier read left, so a value found below was written after this point.
  XDeleteProperty(display_, window_, property);
  XConvertSelection(display_, clipboard_, target, property, window_, *time);
  auto end = Clock::now() + limits_.transfer;
  Atom answered = None;
  // The time is compared as well, so a late answer to an earlier request for the same target is
  // not taken for this one.
  auto w = waitFor(std::min(end, Clock::now() + limits_.reply), [&](const XEvent& e) {
    auto& s = e.xselection;
    if (e.type != SelectionNotify || s.requestor != window_ || s.selection != clipboard_ ||
        s.target != target || s.time != *time)
      return false;
    answered = s.property;
    return true;
  });
  if (w == Wait::timedOut) {
    abandon(owner);
    return std::nullopt;
  }
  if (answered != property) return std::nullopt;  // refused
  Property p;
  auto got = readProperty(display_, window_, property, limits_.maxBytes, p);
  if (got != Got::ok) {
    // Frees the server's copy of a value that will not be read.
    if (got == Got::tooBig) XDeleteProperty(display_, window_, property);
    return std::nullopt;
  }
  // The type INCR means that the property holds only an announcement and the contents follow in
  // chunks.
  if (p.type == incr_) return readIncr(property, p.format, p.bytes, owner, end);
  XDeleteProperty(display_, window_, property);
  return Reply{p.format, std::move(p.bytes)};
}

std::optional<X11Pasteboard::Reply> X11Pasteboard::readIncr(Atom property, int format,
                                                            const std::string& announce,
                                                            std::int64_t owner,
                                                            Clock::time_point end) {
  auto incr = ClipboardDecode::Incr::start(format, announce);
  // Refused before it starts: the owner waits for a deletion that never
  // comes, in a property we leave alone from now on.
  if (!incr || incr->announced() > limits_.maxBytes) {
    abandon(std::nullopt);
    return std::nullopt;
  }
  // Deleting the announcement tells the owner to write the first chunk.
  XDeleteProperty(display_, window_, property);
  for (;;) {
    // Each chunk may take limits_.reply, but no wait runs past end, which convert() set for the
    // whole transfer.
    auto w = waitFor(std::min(end, Clock::now() + limits_.reply), [&](const XEvent& e) {
      return e.type == PropertyNotify && e.xproperty.window == window_ &&
             e.xproperty.atom == property && e.xproperty.state == PropertyNewValue;
    });
    if (w == Wait::timedOut) {
      abandon(owner);
      return std::nullopt;
    }
    Property chunk;
    // The room shrinks with each chunk, so the total stays within maxBytes even if the owner
    // announced less. With a limit of 100 and 70 bytes received, a chunk of 31 is too big.
    auto got =
        readProperty(display_, window_, property, limits_.maxBytes - incr->data().size(), chunk);
    // The notice can be about a value that is already gone, so the next one is awaited.
    if (got == Got::missing) continue;
    // The empty chunk that ends a transfer may have any format; chunks with data must be bytes.
    if (got == Got::tooBig || (chunk.format != 8 && !chunk.bytes.empty())) {
      abandon(std::nullopt);
      return std::nullopt;
    }
    // This deletion is the owner's signal to write the next chunk.
    XDeleteProperty(display_, window_, property);
    switch (incr->append(chunk.bytes)) {
      case ClipboardDecode::Incr::Step::more: break;
      case ClipboardDecode::Incr::Step::done: return Reply{8, incr->data()};
      case ClipboardDecode::Incr::Step::failed: abandon(std::nullopt); return std::nullopt;
    }
  }
}

// Serving our own contents ---------------------------------------------------

std::vector<X11Pasteboard::Atom> X11Pasteboard::servedTargets() {
  // handToManager() cuts off the first three entries, so these must stay in front and remain
  // three.
  std::vector<Atom> out{targets_, timestamp_, multiple_};
  auto add = [&](Atom a) {
    if (a != None && std::find(out.begin(), out.end(), a) == out.end()) out.push_back(a);
  };
  if (items_->empty()) return out;
  // Other clients see only the first item; further items can be read through this object alone.
  for (auto& [type, bytes] : (*items_)[0]) {
    Atom a = atom(type);
    add(a);
    if (a == utf8_) add(textPlain_);
    if (a == textPlain_) add(utf8_);
  }
  return out;
}

// Answers one request by writing the requestor's property and then sending a SelectionNotify. A
// property of None in that reply means refused.
void X11Pasteboard::serve(const XEvent& request) {
  auto& r = request.xselectionrequest;
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = display_;
  reply.requestor = r.requestor;
  reply.selection = r.selection;
  reply.target = r.target;
  reply.time = r.time;
  reply.property = None;
  // Old clients name no property: the target is the property.
  Atom property = r.property != None ? r.property : r.target;
  // A request stamped before we took the selection was meant for an earlier owner and is refused.
  bool current = r.time == CurrentTime || r.time >= ownTime_;
  if (owned_ && current && r.selection == clipboard_) {
    // MULTIPLE reads its list of pairs from the named property, so a request without one cannot be
    // met.
    bool ok = r.target == multiple_ ? r.property != None && answerMultiple(r.requestor, property)
                                    : answer(r.requestor, r.target, property);
    if (ok) reply.property = property;
  }
  if (r.requestor == None) return;
  // Sent on refusal too, so the requestor need not wait for a timeout.
  XSendEvent(display_, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XFlush(display_);
}

// Writes one target to the requestor's property, or starts an INCR transfer for it. False means
// that nothing was written. answerMultiple() calls this for each pair, so MULTIPLE itself is
// turned down here and cannot nest.
bool X11Pasteboard::answer(Window requestor, Atom target, Atom property) {
  if (target == targets_) {
    setAtoms(display_, requestor, property, XA_ATOM, servedTargets());
    return true;
  }
  if (target == timestamp_) {
    long time = static_cast<long>(ownTime_);
    XChangeProperty(display_, requestor, property, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&time), 1);
    return true;
  }
  if (target == multiple_ || items_->empty()) return false;
  const std::string* bytes = nullptr;
  for (auto& [type, data] : (*items_)[0])
    if (atom(type) == target) bytes = &data;
  // No stored type has this atom, so ownData() looks under the other name for plain text.
  if (!bytes && target == utf8_) bytes = ownData(0, pasteboardTextType);
  if (!bytes && target == textPlain_) bytes = ownData(0, "text/plain;charset=utf-8");
  if (!bytes) return false;
  if (bytes->size() <= chunk_) {
    XChangeProperty(display_, requestor, property, target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes->data()),
                    static_cast<int>(bytes->size()));
    return true;
  }
  // Too large for one property: INCR, each chunk once the reader deleted
  // the last.
  std::erase_if(outgoing_,
                [&](auto& o) { return o->requestor == requestor && o->property == property; });
  auto out = std::make_unique<Outgoing>();
  out->requestor = requestor;
  out->property = property;
  out->type = target;
  // The transfer shares the whole vector, so it can finish after the clipboard has changed hands.
  out->contents = items_;
  out->data = bytes;
  out->deadline = Clock::now() + limits_.transfer;
  // Selected before the announcement is written, so the reader's deletion of it cannot be missed.
  XSelectInput(display_, requestor, PropertyChangeMask);
  long size = static_cast<long>(bytes->size());
  XChangeProperty(display_, requestor, property, incr_, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&size), 1);
  outgoing_.push_back(std::move(out));
  // One timer serves all transfers. It catches readers that went away, from which no further
  // PropertyNotify would come to trigger dropTransfers().
  if (!sweep_) {
    sweep_ = g_timeout_source_new(kSweepMs);
    g_source_set_callback(sweep_, G_SOURCE_FUNC(+[](gpointer p) -> gboolean {
                            auto self = static_cast<X11Pasteboard*>(p);
                            self->dropTransfers(false);
                            if (!self->outgoing_.empty()) return G_SOURCE_CONTINUE;
                            // Cleared before the source ends, so the next large answer starts a
                            // new timer and the destructor does not touch a freed one.
                            self->sweep_ = nullptr;
                            return G_SOURCE_REMOVE;
                          }),
                          this, nullptr);
    g_source_attach(sweep_, context_);
    // The context holds the remaining reference, which goes when the callback returns
    // G_SOURCE_REMOVE or the destructor destroys the source.
    g_source_unref(sweep_);
  }
  return true;
}

// Handles a list of target and property pairs. One failed pair does not fail the request: its
// target becomes None in the list, which is written back so the requestor can tell.
bool X11Pasteboard::answerMultiple(Window requestor, Atom property) {
  Property p;
  // An atom takes 4 bytes in the property, so 1024 pairs make 1024 * 2 * 4 = 8192 bytes; a longer
  // list is refused.
  if (readProperty(display_, requestor, property, kMostTargets * 2 * 4, p) != Got::ok) return false;
  auto atoms = ClipboardDecode::targets(p.format, p.bytes);
  if (!atoms || atoms->size() % 2) return false;
  std::vector<Atom> pairs(atoms->begin(), atoms->end());
  bool refused = false;
  for (std::size_t i = 0; i < pairs.size(); i += 2)
    if (pairs[i] == multiple_ || pairs[i + 1] == None ||
        !answer(requestor, pairs[i], pairs[i + 1])) {
      pairs[i] = None;
      refused = true;
    }
  if (refused) setAtoms(display_, requestor, property, atomPair_, pairs);
  return true;
}

void X11Pasteboard::sendChunk(Outgoing& out) {
  // The reader deleted the last property: the next chunk, the empty one
  // last.
  std::size_t n = std::min(chunk_, out.data->size() - out.sent);
  XChangeProperty(display_, out.requestor, out.property, out.type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(out.data->data() + out.sent),
                  static_cast<int>(n));
  XFlush(display_);
  out.sent += n;
  // After the empty chunk the deadline lies in the past, so the next dropTransfers() removes the
  // transfer. It is not erased here because handle() is still looping over outgoing_.
  out.deadline = n ? Clock::now() + limits_.transfer : Clock::time_point::min();
}

// Forgets transfers past their deadline, or all of them.
void X11Pasteboard::dropTransfers(bool all) {
  auto now = Clock::now();
  std::vector<Window> ended;
  std::erase_if(outgoing_, [&](auto& o) {
    if (!all && o->deadline > now) return false;
    ended.push_back(o->requestor);
    return true;
  });
  // A window may still have another transfer under a different property, so its events are
  // switched off only after its last one.
  for (Window w : ended)
    if (std::none_of(outgoing_.begin(), outgoing_.end(),
                     [&](auto& o) { return o->requestor == w; }))
      XSelectInput(display_, w, NoEventMask);
  if (!ended.empty()) XFlush(display_);
}

// Offers the contents to the clipboard manager, so that they outlive this program. Does nothing
// when we do not own the clipboard, have no items, or no manager is running.
void X11Pasteboard::handToManager() {
  changeCount();
  if (!owned_ || items_->empty() || XGetSelectionOwner(display_, manager_) == None) return;
  auto time = serverTime();
  if (!time) return;
  // The types to keep (past TARGETS, TIMESTAMP and MULTIPLE); the manager
  // then reads them from us.
  std::vector<Atom> types = servedTargets();
  types.erase(types.begin(), types.begin() + 3);
  Atom property = properties_[property_];
  setAtoms(display_, window_, property, XA_ATOM, types);
  XConvertSelection(display_, manager_, saveTargets_, property, window_, *time);
  bool saved = false;
  // The manager's own requests arrive during this wait and are served by handle(). Its reply alone
  // does not end the wait: large transfers must drain too, within limits_.transfer in all.
  waitFor(Clock::now() + limits_.transfer, [&](const XEvent& e) {
    if (e.type == SelectionNotify && e.xselection.requestor == window_ &&
        e.xselection.selection == manager_ && e.xselection.target == saveTargets_)
      saved = true;
    return saved && outgoing_.empty();
  });
}

}  // namespace DrovanelPlatform

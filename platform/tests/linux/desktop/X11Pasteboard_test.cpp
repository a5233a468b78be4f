/*
 * Tests the clipboard over X11 from both sides, as the reader of other owners and as the owner
 * others read. The other side is a GTK client in a child process, a Peer with a scripted answer on
 * its own connection and thread, or rawRead, which speaks the protocol by hand. The GLib loop
 * serves the pasteboard, so a client that reads from it must run elsewhere while the test pumps
 * the loop. changeCount() ties the steps together: it is noted before an owner changes and waited
 * on afterwards. The display has one CLIPBOARD, so these tests can't share it with others running
 * at the same time.
 */
#include "linux/desktop/X11Pasteboard.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "GtkClient.h"
// Xlib last: its macros clash with gtest.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace DrovanelPlatform {
namespace {

using DrovanelPlatformTest::ChildProcess;
using DrovanelPlatformTest::pumpUntil;
namespace fs = std::filesystem;

const std::string kCustom = "application/x-drovanel-test";
const std::string kPlain = "text/plain;charset=utf-8";

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Bytes no text encoding would make, large enough for INCR.
std::string bigPayload(std::size_t n) {
  std::string s(n, '\0');
  // The first term repeats after 256 bytes and the second adds 1 for each 4096, so byte 0 is 0 and
  // byte 4096 is 1. A lost or swapped block therefore shows in the comparison.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + i / 4096) & 0xff);
  return s;
}

// The GTK client in its clipboard modes, in a folder of its own.
struct GtkClipboardClient {
  // The process id keeps test processes that run side by side out of each other's files.
  fs::path dir = fs::temp_directory_path() / ("clipboard-" + std::to_string(getpid()));
  GtkClipboardClient() { fs::create_directories(dir); }
  ~GtkClipboardClient() { fs::remove_all(dir); }

  // Owns CLIPBOARD with {type, bytes}, "text" for GTK's text targets; the
  // owner change is waited for on pasteboard.
  std::unique_ptr<ChildProcess> own(GLibLoop& loop, Pasteboard& pasteboard,
                                    const std::vector<std::pair<std::string, std::string>>& items) {
    std::vector<std::string> args{DROVANEL_GTK_CLIENT, "own"};
    for (std::size_t i = 0; i < items.size(); ++i) {
      auto file = dir / ("own" + std::to_string(i));
      // The unnamed stream closes at the end of the statement, so the file is complete before the
      // child is started.
      std::ofstream(file, std::ios::binary) << items[i].second;
      args.push_back(items[i].first);
      args.push_back(file.string());
    }
    // Noted before the child starts, or a quick owner change would be missed and the wait would
    // run out.
    auto before = pasteboard.changeCount();
    auto child = spawn(args);
    EXPECT_TRUE(pumpUntil(loop, [&] { return pasteboard.changeCount() != before; }));
    // The caller has to keep the child: dropping it ends the client and its ownership, which the
    // first test uses to get a clipboard without an owner.
    return child;
  }

  // What a GTK client reads of each type; nothing for what it can't read.
  std::vector<std::optional<std::string>> read(GLibLoop& loop,
                                               const std::vector<std::string>& types) {
    auto out = dir / "read";
    // A missing file means an unreadable type, so files from an earlier read must not stay behind.
    fs::remove_all(out);
    fs::create_directories(out);
    std::vector<std::string> args{DROVANEL_GTK_CLIENT, "read", out.string()};
    args.insert(args.end(), types.begin(), types.end());
    auto child = spawn(args);
    // Stays -1 if the child is never reaped, which then fails the check below.
    int status = -1;
    EXPECT_TRUE(pumpUntil(loop, [&] {
      // Polls and doesn't block, because the child may be waiting for data that this thread's loop
      // has to serve. A pid of -1 marks it as reaped.
      if (child->pid > 0 && waitpid(child->pid, &status, WNOHANG) == child->pid) child->pid = -1;
      return child->pid < 0;
    }));
    EXPECT_EQ(status, 0);
    std::vector<std::optional<std::string>> got;
    for (std::size_t i = 0; i < types.size(); ++i) {
      // The client's files are matched to types by position: types[0] is in "0".
      auto file = out / std::to_string(i);
      got.push_back(fs::exists(file) ? std::optional(slurp(file)) : std::nullopt);
    }
    return got;
  }

  static std::unique_ptr<ChildProcess> spawn(const std::vector<std::string>& args) {
    return std::make_unique<ChildProcess>(args, SIGTERM);
  }
};

std::vector<std::string> lines(const std::string& s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // Takes lines that end in a newline; a tail without one is dropped, so "a\nb" gives just "a".
  for (std::size_t end; (end = s.find('\n', start)) != std::string::npos; start = end + 1)
    out.push_back(s.substr(start, end - start));
  return out;
}

bool has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// Waits on d for an event that done takes, at most 5 s.
template <typename Done>
bool waitOn(Display* d, Done done) {
  for (int i = 0; i < 500; ++i) {
    // Xlib may already have read events into its queue, where poll() on the socket can't see them,
    // so the queue is emptied first. Events that done refuses are thrown away.
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (done(e)) return true;
    }
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, 10);
  }
  return false;
}

std::optional<std::string> property(Display* d, Window w, Atom p, Atom* type = nullptr) {
  Atom t = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  // The length is in units of 4 bytes, so up to 64 MiB are read at once. A property that doesn't
  // exist has type None and gives nullopt, while one that exists but is empty gives "", which
  // rawRead needs to see the end of INCR.
  if (XGetWindowProperty(d, w, p, 0, 1 << 24, False, AnyPropertyType, &t, &format, &n, &after,
                         &data) != Success ||
      t == None)
    return std::nullopt;
  // Format 32 items come as longs: three atoms take 24 bytes where a long has 8.
  std::string s(reinterpret_cast<char*>(data), n * (format == 32 ? sizeof(long) : format / 8));
  XFree(data);
  if (type) *type = t;
  return s;
}

// Another client on its own connection and thread, owning a selection and
// answering requests as respond says: the peers a pasteboard must survive.
class Peer {
 public:
  using Respond = std::function<void(Peer&, const XSelectionRequestEvent&)>;

  explicit Peer(Respond respond, const char* selection = "CLIPBOARD")
      : d_(XOpenDisplay(nullptr)), respond_(std::move(respond)) {
    // Ownership is settled with the server before the thread starts. From then on the connection
    // is used by that thread alone, until the destructor has joined it.
    w_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(d_, atom(selection), w_, CurrentTime);
    XSync(d_, False);
    thread_ = std::thread([this] { loop(); });
  }
  ~Peer() {
    // The thread looks at the flag at least between polls of 20 ms. It must be joined before the
    // display closes under it; closing also destroys the window and so gives up the selection.
    stop_ = true;
    thread_.join();
    XCloseDisplay(d_);
  }

  Display* display() { return d_; }
  Window window() { return w_; }
  Atom atom(const char* name) { return XInternAtom(d_, name, False); }

  // A property of None tells the requestor that the conversion was refused. A target other than
  // None replaces the one asked for, so that a peer can answer falsely.
  void reply(const XSelectionRequestEvent& r, Atom property, Atom target = None) {
    XSelectionEvent s{};
    s.type = SelectionNotify;
    s.requestor = r.requestor;
    s.selection = r.selection;
    s.target = target ? target : r.target;
    s.property = property;
    s.time = r.time;
    XSendEvent(d_, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&s));
    XFlush(d_);
  }
  void set(const XSelectionRequestEvent& r, Atom type, int format, const std::string& bytes) {
    // With format 32 the bytes are an array of longs, and XChangeProperty wants the number of
    // items, not of bytes.
    int unit = format == 32 ? sizeof(long) : 1;
    XChangeProperty(d_, r.requestor, r.property, type, format, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int>(bytes.size() / unit));
  }
  // The data must be in place before the notice, as the requestor reads the property when the
  // notice arrives.
  void answer(const XSelectionRequestEvent& r, const std::string& bytes) {
    set(r, r.target, 8, bytes);
    reply(r, r.property);
  }
  // Starts INCR: announces a size, then hands out next() on each deletion,
  // nothing more once it gives nothing.
  void incr(const XSelectionRequestEvent& r, long announced,
            std::function<std::optional<std::string>()> next) {
    // Selected before the reply, or the requestor's first deletion, which asks for the first
    // chunk, could go unseen.
    XSelectInput(d_, r.requestor, PropertyChangeMask);
    set(r, atom("INCR"), 32, std::string(reinterpret_cast<char*>(&announced), sizeof announced));
    incr_ = {r.requestor, r.property, r.target, std::move(next)};
    reply(r, r.property);
  }

 private:
  // One transfer at a time: a further incr() replaces it. An empty next means none has begun.
  struct Incr {
    Window requestor = 0;
    Atom property = 0, type = 0;
    std::function<std::optional<std::string>()> next;
  };
  void loop() {
    while (!stop_) {
      waitOnce();
    }
  }
  void waitOnce() {
    while (XPending(d_)) {
      XEvent e;
      XNextEvent(d_, &e);
      if (e.type == SelectionRequest) respond_(*this, e.xselectionrequest);
      // A deletion of the transfer's own property asks for more. An empty chunk is still written,
      // since a property of length zero ends INCR; nullopt writes nothing and leaves the requestor
      // waiting.
      if (e.type == PropertyNotify && e.xproperty.state == PropertyDelete && incr_.next &&
          e.xproperty.window == incr_.requestor && e.xproperty.atom == incr_.property)
        if (auto chunk = incr_.next())
          XChangeProperty(d_, incr_.requestor, incr_.property, incr_.type, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(chunk->data()),
                          static_cast<int>(chunk->size()));
      XFlush(d_);
    }
    pollfd p{ConnectionNumber(d_), POLLIN, 0};
    poll(&p, 1, 20);
  }

  Display* d_;
  Window w_ = 0;
  Respond respond_;
  Incr incr_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// One target read by hand from the clipboard's owner, INCR included.
struct RawRead {
  bool incr = false;
  // Empty when the owner refuses, doesn't answer or stops in the middle.
  std::optional<std::string> data;
};

RawRead rawRead(const char* target) {
  RawRead out;
  Display* d = XOpenDisplay(nullptr);
  Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  // Has to precede the request, since INCR chunks are announced by PropertyNotify on this window.
  XSelectInput(d, w, PropertyChangeMask);
  Atom p = XInternAtom(d, "RAW", False), incr = XInternAtom(d, "INCR", False);
  XConvertSelection(d, XInternAtom(d, "CLIPBOARD", False), XInternAtom(d, target, False), p, w,
                    CurrentTime);
  Atom got = None;
  // The lambda stores a value for each event it sees, but the last one stored is from the
  // SelectionNotify that ended the wait. It equals p on success and None on refusal.
  if (waitOn(d,
             [&](XEvent& e) {
               got = e.xselection.property;
               return e.type == SelectionNotify;
             }) &&
      got == p) {
    Atom type = None;
    out.data = property(d, w, p, &type);
    // For INCR this deletion is the signal to start sending, and each later one asks for the next
    // chunk.
    XDeleteProperty(d, w, p);
    if (type == incr) {
      out.incr = true;
      out.data = "";
      for (;;) {
        // The notice for the INCR announcement itself came before the SelectionNotify and was
        // discarded by the first wait, so what arrives here is a chunk.
        if (!waitOn(d, [&](XEvent& e) {
              return e.type == PropertyNotify && e.xproperty.atom == p &&
                     e.xproperty.state == PropertyNewValue;
            })) {
          // Gives up the part already received, so a broken transfer can't pass for a short one.
          out.data.reset();
          break;
        }
        auto chunk = property(d, w, p);
        XDeleteProperty(d, w, p);
        XFlush(d);
        if (!chunk || chunk->empty()) break;
        *out.data += *chunk;
      }
    }
  }
  XCloseDisplay(d);
  return out;
}

// Runs fn on a thread of its own while the loop serves the pasteboard.
template <typename T>
T whileServing(GLibLoop& loop, std::function<T()> fn) {
  // fn blocks on answers that the loop on this thread must give, so running it here would leave
  // both waiting. The wait of 0 s below merely asks whether it is done.
  auto result = std::async(std::launch::async, std::move(fn));
  EXPECT_TRUE(pumpUntil(
      loop, [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  return result.get();
}

struct X11PasteboardTest : ::testing::Test {
  SystemClock clock;
  GLibLoop loop{clock};
  GtkClipboardClient gtk;
};

TEST_F(X11PasteboardTest, ReadsAnotherClientWritesForItAndCountsEveryOwnerChange) {
  auto pasteboard = X11Pasteboard::open(loop.context());
  ASSERT_TRUE(pasteboard);
  EXPECT_EQ(pasteboard->itemTypes(), (std::vector<std::vector<std::string>>{}));  // no owner
  EXPECT_EQ(pasteboard->string(), std::nullopt);

  // The length is given because custom begins with a NUL, at which a plain C string would end.
  const std::string text = "한글 and text", custom{"\0\x01\xfe\n", 4};
  auto start = pasteboard->changeCount();
  auto owner = gtk.own(loop, *pasteboard, {{"text", text}, {kCustom, custom}});
  auto theirs = pasteboard->changeCount();
  EXPECT_EQ(theirs, start + 1);
  auto types = pasteboard->itemTypes();
  ASSERT_TRUE(types);
  ASSERT_EQ(types->size(), 1u);
  for (auto& t : {pasteboardTextType, kPlain.c_str(), kCustom.c_str()})
    EXPECT_TRUE(has((*types)[0], t)) << t;
  // The owner answers these as part of the protocol; they are no formats of the contents and must
  // not be listed.
  for (auto& t : {"TARGETS", "TIMESTAMP", "MULTIPLE"}) EXPECT_FALSE(has((*types)[0], t)) << t;
  EXPECT_EQ(pasteboard->string(), text);
  EXPECT_EQ(pasteboard->data(0, kPlain), text);
  EXPECT_EQ(pasteboard->data(0, kCustom), custom);
  EXPECT_EQ(pasteboard->data(0, "image/png"), std::nullopt);
  // Another client's clipboard shows up as a single item, so index 1 has nothing.
  EXPECT_EQ(pasteboard->data(1, pasteboardTextType), std::nullopt);
  EXPECT_EQ(pasteboard->changeCount(), theirs);  // reading changes no owner

  // Our write owns the selection and counts as a change.
  ASSERT_TRUE(pasteboard->write({{{pasteboardTextType, "ours"}, {kCustom, custom}}}));
  auto ours = pasteboard->changeCount();
  EXPECT_EQ(ours, theirs + 1);
  EXPECT_EQ(pasteboard->itemTypes(),
            (std::vector<std::vector<std::string>>{{pasteboardTextType, kCustom}}));
  // The text was written under one type but is answered under this one too, though itemTypes()
  // lists just what was written.
  EXPECT_EQ(pasteboard->data(0, kPlain), "ours");
  auto read = gtk.read(loop, {"TARGETS", "text", kCustom, "image/png"});
  ASSERT_TRUE(read[0]);
  auto targets = lines(*read[0]);
  for (auto& t : {pasteboardTextType, kPlain.c_str(), kCustom.c_str(), "TARGETS"})
    EXPECT_TRUE(has(targets, t)) << t;
  EXPECT_EQ(read[1], "ours");
  EXPECT_EQ(read[2], custom);
  EXPECT_EQ(read[3], std::nullopt);
  EXPECT_EQ(pasteboard->changeCount(), ours);

  // Another owner, then none when it quits.
  auto next = gtk.own(loop, *pasteboard, {{"text", "theirs again"}});
  EXPECT_EQ(pasteboard->changeCount(), ours + 1);
  EXPECT_EQ(pasteboard->string(), "theirs again");
  EXPECT_EQ(pasteboard->data(0, kCustom), std::nullopt);
  // Ends the client, which leaves the selection without an owner; that counts as a change as well.
  next.reset();
  EXPECT_TRUE(pumpUntil(loop, [&] { return pasteboard->changeCount() == ours + 2; }));
  EXPECT_EQ(pasteboard->itemTypes(), (std::vector<std::vector<std::string>>{}));

  // Cleared: ours, and empty.
  pasteboard->clear();
  // The client's text made ours + 1, its exit ours + 2, and clear() takes the selection again for
  // ours + 3.
  EXPECT_EQ(pasteboard->changeCount(), ours + 3);
  EXPECT_EQ(pasteboard->itemTypes(), (std::vector<std::vector<std::string>>{}));
  EXPECT_EQ(gtk.read(loop, {"text"})[0], std::nullopt);
}

TEST_F(X11PasteboardTest, SaveWriteAndRestoreBringBackEveryTypeLargeOnesByIncr) {
  auto pasteboard = X11Pasteboard::open(loop.context());
  ASSERT_TRUE(pasteboard);
  // 3 << 19 is 1.5 MiB, enough for a transfer in chunks.
  const std::string text = "dkssud", custom = "<b>x</b>", big = bigPayload(3 << 19);
  auto owner =
      gtk.own(loop, *pasteboard, {{"text", text}, {kCustom, custom}, {"image/x-big", big}});

  // As the selection converter saves it: every readable type of every item.
  std::vector<PasteboardItem> saved;
  auto types = pasteboard->itemTypes();
  ASSERT_TRUE(types);
  for (std::size_t i = 0; i < types->size(); ++i) {
    // One map for each item; a type that is listed but can't be read is left out and doesn't fail
    // the save.
    auto& item = saved.emplace_back();
    for (auto& type : (*types)[i])
      if (auto bytes = pasteboard->data(i, type)) item[type] = *bytes;
  }
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0][pasteboardTextType], text);
  EXPECT_EQ(saved[0][kCustom], custom);
  EXPECT_EQ(saved[0]["image/x-big"], big);  // by INCR from GTK

  pasteboard->clear();
  ASSERT_TRUE(pasteboard->setString("안녕"));
  EXPECT_EQ(gtk.read(loop, {"text"})[0], "안녕");
  auto ours = pasteboard->changeCount();

  pasteboard->clear();
  ASSERT_TRUE(pasteboard->write(saved));
  // clear() and write() each take the selection, hence two changes since the text was set.
  EXPECT_EQ(pasteboard->changeCount(), ours + 2);
  auto back = gtk.read(loop, {"text", kCustom, "image/x-big", "STRING"});
  EXPECT_EQ(back[0], text);
  EXPECT_EQ(back[1], custom);
  EXPECT_EQ(back[2], big);
  EXPECT_EQ(back[3], saved[0]["STRING"]);

  // We send the large type by INCR, and every byte arrives.
  auto raw = whileServing<RawRead>(loop, [] { return rawRead("image/x-big"); });
  EXPECT_TRUE(raw.incr);
  EXPECT_EQ(raw.data, big);
  // A short text must come whole in one property, without INCR.
  raw = whileServing<RawRead>(loop, [] { return rawRead("UTF8_STRING"); });
  EXPECT_FALSE(raw.incr);
  EXPECT_EQ(raw.data, text);
}

TEST_F(X11PasteboardTest, OwnersThatStallLieOrSendTooMuchAreRefusedAndTheNextOneIsRead) {
  constexpr std::size_t kCap = 1 << 20;
  X11Pasteboard::Limits limits;
  // Short limits keep the owners that stall from holding up the test.
  limits.reply = std::chrono::milliseconds(200);
  limits.transfer = std::chrono::milliseconds(2000);
  limits.maxBytes = kCap;
  auto pasteboard = X11Pasteboard::open(loop.context(), limits);
  ASSERT_TRUE(pasteboard);
  // No server answers at this display, so open() has to give nothing.
  EXPECT_FALSE(X11Pasteboard::open(loop.context(), limits, ":4095"));

  using Types = std::optional<std::vector<std::vector<std::string>>>;
  // Answers TARGETS with the given atoms and UTF8_STRING with "ok".
  auto listing = [](std::vector<const char*> names, std::vector<long> made) {
    return [=](Peer& p, const XSelectionRequestEvent& r) {
      if (r.target == p.atom("TARGETS")) {
        // These numbers go in as they are, without being interned. The server has no name for
        // them, and asking for one raises an X error that the pasteboard must live through while
        // it keeps the good target.
        std::vector<long> atoms = made;
        for (auto n : names) atoms.push_back(static_cast<long>(p.atom(n)));
        p.set(r, XA_ATOM, 32, std::string(reinterpret_cast<char*>(atoms.data()), atoms.size() * 8));
        p.reply(r, r.property);
      } else if (r.target == p.atom("UTF8_STRING")) {
        p.answer(r, "ok");
      } else {
        p.reply(r, None);
      }
    };
  };
  // Refuses everything but UTF8_STRING, TARGETS too, so that string() must cope without a list of
  // types.
  auto textOnly = [](std::function<void(Peer&, const XSelectionRequestEvent&)> text) {
    return [=](Peer& p, const XSelectionRequestEvent& r) {
      if (r.target == p.atom("UTF8_STRING"))
        text(p, r);
      else
        p.reply(r, None);
    };
  };
  // In types, nullopt stands for a list that could not be read, unlike the empty list of a
  // clipboard without an owner. The text is judged apart from it: a bad list may still go with
  // readable text.
  struct Case {
    const char* name;
    Peer::Respond respond;
    Types types;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {"never answers", [](Peer&, const XSelectionRequestEvent&) {}, std::nullopt, std::nullopt},
      {"made-up atoms among the targets", listing({"UTF8_STRING", "TARGETS"}, {0x7ffffff0, 0}),
       Types{{{"UTF8_STRING"}}}, "ok"},
      {"targets as text",
       [](Peer& p, const XSelectionRequestEvent& r) {
         // The text is answered properly; just the list has the wrong type, STRING in place of
         // ATOM.
         if (r.target == p.atom("UTF8_STRING")) return p.answer(r, "ok");
         p.set(r, XA_STRING, 8, "UTF8_STRING");
         p.reply(r, r.property);
       },
       std::nullopt, "ok"},
      {"answers for another target", textOnly([](Peer& p, const XSelectionRequestEvent& r) {
         // The request was for UTF8_STRING, but the notice names STRING, so the reader must not
         // take it as its answer.
         p.set(r, XA_STRING, 8, "no");
         p.reply(r, r.property, XA_STRING);
       }),
       std::nullopt, std::nullopt},
      {"text as atoms", textOnly([](Peer& p, const XSelectionRequestEvent& r) {
         long a = XA_STRING;
         p.set(r, XA_ATOM, 32, std::string(reinterpret_cast<char*>(&a), sizeof a));
         p.reply(r, r.property);
       }),
       std::nullopt, std::nullopt},
      {"more than the cap at once", textOnly([](Peer& p, const XSelectionRequestEvent& r) {
         // One byte above the limit, sent without INCR.
         p.answer(r, std::string(kCap + 1, 'x'));
       }),
       std::nullopt, std::nullopt},
      {"announces more than the cap", textOnly([](Peer& p, const XSelectionRequestEvent& r) {
         // Announces 8 MiB against a cap of 1 MiB. The chunks never end, so the refusal can't wait
         // for the transfer to finish.
         p.incr(r, 8 << 20, [] { return std::string(4096, 'x'); });
       }),
       std::nullopt, std::nullopt},
      {"sends more than it announced and the cap",
       textOnly([](Peer& p, const XSelectionRequestEvent& r) {
         // The 16 announced bytes pass the cap, so the bytes received must be counted: five chunks
         // make 1000 KiB, and the sixth goes over 1024 KiB.
         p.incr(r, 16, [] { return std::string(200 << 10, 'x'); });
       }),
       std::nullopt, std::nullopt},
      {"stops in the middle of INCR", textOnly([](Peer& p, const XSelectionRequestEvent& r) {
         // The first call gives "half" and later ones nothing, not even the empty chunk that would
         // end the transfer. The part received must not be returned as the text.
         auto sent = std::make_shared<int>(0);
         p.incr(r, 16, [sent]() -> std::optional<std::string> {
           if ((*sent)++) return std::nullopt;
           return "half";
         });
       }),
       std::nullopt, std::nullopt},
      {"INCR in tiny chunks", textOnly([](Peer& p, const XSelectionRequestEvent& r) {
         // Sends "ch", "un", "ke", "d" and then "", which ends the transfer. The shared pointer
         // lets copies of the function work on the same remaining text.
         auto left = std::make_shared<std::string>("chunked");
         p.incr(r, 7, [left] {
           std::string c = left->substr(0, 2);
           left->erase(0, 2);
           return c;
         });
       }),
       std::nullopt, "chunked"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto before = pasteboard->changeCount();
    {
      // The scope ends this peer before the next one starts, so the clipboard loses its owner in
      // between.
      Peer peer(c.respond);
      EXPECT_TRUE(pumpUntil(loop, [&] { return pasteboard->changeCount() != before; }));
      EXPECT_EQ(pasteboard->itemTypes(), c.types);
      EXPECT_EQ(pasteboard->string(), c.text);
      EXPECT_EQ(pasteboard->data(0, "UTF8_STRING"), c.text);
    }
    // The next owner is read as if nothing happened.
    Peer good(listing({"UTF8_STRING"}, {}));
    // The first peer's arrival, its end and the arrival of good make three changes. Waiting for
    // fewer could read the clipboard before good owns it.
    EXPECT_TRUE(pumpUntil(loop, [&] { return pasteboard->changeCount() >= before + 3; }));
    EXPECT_EQ(pasteboard->itemTypes(), Types{{{"UTF8_STRING"}}});
    EXPECT_EQ(pasteboard->string(), "ok");
  }
}

TEST_F(X11PasteboardTest, OwnedContentsPassToAClipboardManagerAtExit) {
  std::mutex m;
  std::map<std::string, std::string> kept;
  auto manage = [&](Peer& p, const XSelectionRequestEvent& r) {
    if (r.target != p.atom("SAVE_TARGETS")) return p.reply(r, None);
    // What to keep, then all of it in one MULTIPLE.
    auto listed = property(p.display(), r.requestor, r.property);
    // The property holds atoms as longs, so its size in bytes divided by sizeof(long) is their
    // number.
    std::vector<long> wanted(listed->size() / sizeof(long));
    std::memcpy(wanted.data(), listed->data(), listed->size());
    std::vector<long> pairs;
    // MULTIPLE takes pairs of a target and the property to put it in: targets A and B become A,
    // KEEP0, B, KEEP1.
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      pairs.push_back(wanted[i]);
      pairs.push_back(static_cast<long>(p.atom(("KEEP" + std::to_string(i)).c_str())));
    }
    Atom multiple = p.atom("MULTIPLE"), pairsAt = p.atom("PAIRS");
    // The owner reads the pairs from this property, so it must be set before the request is made.
    XChangeProperty(p.display(), p.window(), pairsAt, p.atom("ATOM_PAIR"), 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(pairs.data()), static_cast<int>(pairs.size()));
    XConvertSelection(p.display(), p.atom("CLIPBOARD"), multiple, pairsAt, p.window(), CurrentTime);
    // This waits on the manager's thread, while the pasteboard answers from the test's thread.
    bool answered = waitOn(p.display(), [&](XEvent& e) {
      return e.type == SelectionNotify && e.xselection.target == multiple &&
             e.xselection.property == pairsAt;
    });
    auto back = property(p.display(), p.window(), pairsAt);
    // kept is filled on the manager's thread and read on the test's, so both take the lock. It is
    // taken after the waiting is over.
    std::lock_guard lock(m);
    for (std::size_t i = 0; answered && back && i < wanted.size(); ++i) {
      long target = 0;
      // Pair i starts at long 2 * i with its target. The owner writes None there for a target it
      // could not convert, and such a pair is skipped.
      std::memcpy(&target, back->data() + 2 * i * sizeof(long), sizeof target);
      if (target == None) continue;
      char* name = XGetAtomName(p.display(), target);
      if (auto data = property(p.display(), p.window(), static_cast<Atom>(pairs[2 * i + 1])))
        kept[name] = *data;
      XFree(name);
    }
    // Sent after the copying, since this reply tells the pasteboard that its contents have been
    // taken over.
    p.reply(r, r.property);
  };
  // Declared after m and kept, so its thread is joined before they are destroyed.
  Peer manager(manage, "CLIPBOARD_MANAGER");
  {
    // The end of this scope sets off the hand-over. The test doesn't run the loop here, so the
    // pasteboard's destructor has to answer the manager's requests itself.
    auto pasteboard = X11Pasteboard::open(loop.context());
    ASSERT_TRUE(pasteboard);
    ASSERT_TRUE(pasteboard->write({{{pasteboardTextType, "kept"}, {kCustom, "\x01\x02"}}}));
  }
  std::lock_guard lock(m);
  // Two types were written but three are kept, because the text is offered as kPlain too.
  EXPECT_EQ(kept, (std::map<std::string, std::string>{
                      {kCustom, "\x01\x02"}, {pasteboardTextType, "kept"}, {kPlain, "kept"}}));
}

}  // namespace
}  // namespace DrovanelPlatform

#pragma once
// The X CLIPBOARD selection as the pasteboard, on a connection of its own.
// The count moves on every owner change XFixes reports, ours included. The
// owner holds one item; its types are the targets it lists (plain text read
// from UTF8_STRING, else text/plain;charset=utf-8). A write owns the
// selection and serves every saved type, large ones by INCR; at destruction
// owned contents pass to a clipboard manager (SAVE_TARGETS).
//
// Requests of other clients, owner changes and our outgoing transfers are
// handled from a source on the main loop, so serving never blocks it. A read
// has to answer at once, so it waits on this connection alone with bounded
// waits (no nested main loop: nothing else runs inside a read); an owner
// that misses a deadline is not asked again until the owner changes.
#include <glib.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Pasteboard.h"

typedef struct _XDisplay Display;
typedef union _XEvent XEvent;

namespace DrovanelPlatform {

class X11Pasteboard final : public Pasteboard {
 public:
  struct Limits {
    // The wait for each answer of the owner: the reply, each INCR chunk.
    std::chrono::milliseconds reply{1000};
    // The most one conversion may take, INCR included; also the wait for
    // a clipboard manager at exit and for a reader taking our chunks.
    std::chrono::milliseconds transfer{10000};
    // The most one type's data may bring; more is refused.
    std::size_t maxBytes = std::size_t{64} << 20;
  };

  // Served on context (the default context when null); nothing without a
  // display or XFixes.
  static std::unique_ptr<X11Pasteboard> open(GMainContext* context, Limits limits,
                                             const std::string& display = {});
  static std::unique_ptr<X11Pasteboard> open(GMainContext* context) {
    return open(context, Limits{});
  }
  ~X11Pasteboard() override;
  X11Pasteboard(const X11Pasteboard&) = delete;
  X11Pasteboard& operator=(const X11Pasteboard&) = delete;

  std::int64_t changeCount() override;
  std::optional<std::vector<std::vector<std::string>>> itemTypes() override;
  std::optional<std::string> data(std::size_t item, const std::string& type) override;
  std::optional<std::string> string() override;
  void clear() override;
  bool write(const std::vector<PasteboardItem>& items) override;
  bool setString(const std::string& text) override;

 private:
  using Window = unsigned long;  // Xlib's XID, kept out of this header
  using Atom = unsigned long;
  using Time = unsigned long;
  using Clock = std::chrono::steady_clock;
  struct Outgoing;
  struct Reply {
    int format;
    std::string bytes;
  };
  enum class Wait { done, timedOut };

  X11Pasteboard(Display* display, GMainContext* context, Limits limits, int fixesEvent);
  void pump();
  void handle(XEvent& e);
  // Handles events until done takes one or the deadline passes.
  template <typename Done>
  Wait waitFor(Clock::time_point deadline, Done done);
  std::optional<Time> serverTime();
  bool own(std::vector<PasteboardItem> items);
  void lose();

  // Reading from another owner.
  std::optional<Reply> convert(Atom target);
  std::optional<Reply> readIncr(Atom property, int format, const std::string& announce,
                                std::int64_t owner, Clock::time_point end);
  // Leaves the reply property to a late owner; the owner of count stuckAt
  // is not asked again.
  void abandon(std::optional<std::int64_t> stuckAt);
  Atom atom(const std::string& name, bool onlyIfExists = false);
  const std::string* ownData(std::size_t item, const std::string& type) const;

  // Serving our own contents.
  void serve(const XEvent& request);
  bool answer(Window requestor, Atom target, Atom property);
  bool answerMultiple(Window requestor, Atom property);
  void sendChunk(Outgoing& out);
  void dropTransfers(bool all);
  std::vector<Atom> servedTargets();
  void handToManager();

  Display* display_;
  GMainContext* context_;
  Limits limits_;
  int fixesEvent_;
  std::size_t chunk_;  // the largest property we write at once
  Window window_ = 0;
  GSource* watch_ = nullptr;
  GSource* sweep_ = nullptr;
  Atom clipboard_, targets_, multiple_, timestamp_, incr_, atomPair_, saveTargets_, manager_, utf8_,
      textPlain_, timeProperty_;
  std::vector<Atom> properties_;  // where replies land, moved on after an abandoned read
  std::size_t property_ = 0;

  std::int64_t count_ = 0;
  std::int64_t stuckAt_ = -1;  // the count at which the owner missed a deadline
  std::int64_t targetsAt_ = -1;
  std::vector<std::string> targetsCache_;
  bool owned_ = false;
  Time ownTime_ = 0;
  // Shared with the INCR transfers still sending them.
  std::shared_ptr<const std::vector<PasteboardItem>> items_ =
      std::make_shared<const std::vector<PasteboardItem>>();
  std::map<std::string, Atom> atoms_;
  std::vector<std::unique_ptr<Outgoing>> outgoing_;
};

}  // namespace DrovanelPlatform

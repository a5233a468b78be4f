/*
 * Plays logind and the screen saver on the private bus and checks which of their signals
 * SdBusSessionEvents turns into sleep, screen and session notices. The fake services and the
 * object under test share the fixture's GLib context, so nothing moves until a test pumps it. A
 * test waits for ready(), emits a signal from a chosen peer, settles, and compares the running
 * totals in seen. Who sends a signal matters as much as its content, so several emissions come
 * from peers that do not own the service's name.
 */
#include "linux/SdBusSessionEvents.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "BusPeer.h"
#include "fake/CapturingLogSink.h"

namespace DrovanelPlatform {
namespace {

using DrovanelPlatformTest::BusPeer;
using DrovanelPlatformTest::privateBusAddress;
using DrovanelPlatformTest::pumpUntil;

constexpr const char* kLoginPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
constexpr const char* kSession = "org.freedesktop.login1.Session";
constexpr const char* kSaverPath = "/org/freedesktop/ScreenSaver";
// The fake gives this path for a lookup by process, whatever the pid. Lookups by id build a path
// ending in the id, so a test can tell which lookup the receiver relied on.
constexpr const char* kSessionByPid = "/org/freedesktop/login1/session/_32";

bool onPrivateBus() { return std::getenv("DROVANEL_PRIVATE_BUS") != nullptr; }

// logind as the test plays it: finds sessions by process (unless the
// process is in none) and by id.
struct Logind {
  BusPeer peer;
  bool inSession = true;
  std::vector<std::string> lookups;
  // Declared after peer and therefore destroyed first, which releases the slot before the peer
  // goes away.
  BusSlot object;

  explicit Logind(GMainContext* context) : peer(context) {}

  static int byPid(sd_bus_message* m, void* self, sd_bus_error* error) {
    Logind& l = *static_cast<Logind*>(self);
    std::uint32_t pid = 0;
    if (sd_bus_message_read(m, "u", &pid) < 0) return -EINVAL;
    // The lookup is noted before it may be refused, so a failed search by pid shows up in lookups
    // too.
    l.lookups.push_back("pid " + std::to_string(pid));
    if (!l.inSession)
      return sd_bus_error_set(error, "org.freedesktop.login1.NoSessionForPID", "no session");
    return sd_bus_reply_method_return(m, "o", kSessionByPid);
  }
  static int byId(sd_bus_message* m, void* self, sd_bus_error*) {
    const char* id = nullptr;
    if (sd_bus_message_read(m, "s", &id) < 0) return -EINVAL;
    static_cast<Logind*>(self)->lookups.push_back(std::string("id ") + id);
    // The id becomes the last part of the path: "c7" gives /org/freedesktop/login1/session/c7. The
    // temporary string lives until the call returns.
    return sd_bus_reply_method_return(m, "o", (std::string(kLoginPath) + "/session/" + id).c_str());
  }

  bool start() {
    static const sd_bus_vtable table[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("GetSessionByPID", "u", "o", &Logind::byPid, 0),
        SD_BUS_METHOD("GetSession", "s", "o", &Logind::byId, 0),
        SD_BUS_VTABLE_END,
    };
    sd_bus_slot* slot = nullptr;
    // The object is added before the name is taken, so a client that reacts to the name's
    // appearance finds the methods in place.
    if (sd_bus_add_object_vtable(peer.bus(), &slot, kLoginPath, kManager, table, this) < 0)
      return false;
    object.reset(slot);
    return peer.own(SdBusSessionEvents::kLogin);
  }
};

struct Counts {
  int sleep = 0, screens = 0, resigned = 0;
  bool operator==(const Counts&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the counts when a
// comparison fails.
void PrintTo(const Counts& c, std::ostream* os) {
  *os << "{sleep " << c.sleep << ", screens " << c.screens << ", resigned " << c.resigned << "}";
}

class SdBusSessionEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!onPrivateBus()) GTEST_SKIP() << "needs the private session bus of private_bus.sh";
  }
  GMainContext* context() { return loop.context(); }
  // The private bus plays the system bus too.
  SessionEventsOptions options(std::string sessionId = {}) {
    SessionEventsOptions o;
    o.systemBus.address = privateBusAddress();
    o.sessionId = std::move(sessionId);
    return o;
  }
  // The handlers capture the fixture and add to seen, so totals carry on from one signal to the
  // next until a test resets them.
  void count(SdBusSessionEvents& events) {
    events.onWillSleep([this] { ++seen.sleep; });
    events.onScreensDidSleep([this] { ++seen.screens; });
    events.onSessionResigned([this] { ++seen.resigned; });
  }
  // Called between an emission and the check of its effect, because signals reach the handlers
  // through the loop. The peer gets a function with which it can post work to that loop.
  bool settle(BusPeer& peer) {
    return peer.settle([this](std::function<void()> fn) { loop.post(std::move(fn)); });
  }

  SystemClock clock;
  GLibLoop loop{clock};
  CapturingLogSink sink;
  Log log{"app.quillnest.drovanel.test", "session", sink};
  Counts seen;
};

TEST_F(SdBusSessionEventsTest, OnlyTheServicesOwnSignalsCount) {
  Logind logind(context());
  ASSERT_TRUE(logind.start());
  BusPeer saver(context());
  ASSERT_TRUE(saver.own(SdBusSessionEvents::kScreenSaver));
  BusPeer impostor(context());

  SdBusSessionEvents events(loop, log, options());
  count(events);
  ASSERT_TRUE(pumpUntil(context(), [&] { return events.ready(); }));

  struct Emission {
    const char* what;
    BusPeer& from;
    const char* path;
    const char* interface;
    const char* member;
    int on;  // the signal's bool, -1 for none
    Counts after;
  };
  // The last column is the total so far, not the change made by the row. The real sleep raises it
  // to {1, 0, 0}, where it stays until the saver's own "screens off" gives {1, 1, 0}; the final
  // lock gives {1, 1, 1}. Rows may therefore not be reordered without new totals.
  const Emission emissions[] = {
      {"sleep from an impostor", impostor, kLoginPath, kManager, "PrepareForSleep", 1, {}},
      {"waking", logind.peer, kLoginPath, kManager, "PrepareForSleep", 0, {}},
      {"sleep", logind.peer, kLoginPath, kManager, "PrepareForSleep", 1, {1, 0, 0}},
      {"screens from an impostor",
       impostor,
       kSaverPath,
       "org.freedesktop.ScreenSaver",
       "ActiveChanged",
       1,
       {1, 0, 0}},
      {"screens from logind",
       logind.peer,
       kSaverPath,
       "org.freedesktop.ScreenSaver",
       "ActiveChanged",
       1,
       {1, 0, 0}},
      {"screens on",
       saver,
       kSaverPath,
       "org.freedesktop.ScreenSaver",
       "ActiveChanged",
       0,
       {1, 0, 0}},
      {"screens off",
       saver,
       kSaverPath,
       "org.freedesktop.ScreenSaver",
       "ActiveChanged",
       1,
       {1, 1, 0}},
      {"another session's lock",
       logind.peer,
       "/org/freedesktop/login1/session/_99",
       kSession,
       "Lock",
       -1,
       {1, 1, 0}},
      {"lock from an impostor", impostor, kSessionByPid, kSession, "Lock", -1, {1, 1, 0}},
      {"unlock", logind.peer, kSessionByPid, kSession, "Unlock", -1, {1, 1, 0}},
      {"lock", logind.peer, kSessionByPid, kSession, "Lock", -1, {1, 1, 1}},
  };
  for (const Emission& e : emissions) {
    SCOPED_TRACE(e.what);
    // Lock and Unlock carry no argument, so they need an empty signature; the other signals carry
    // one boolean.
    ASSERT_TRUE(e.on < 0 ? e.from.emit(e.path, e.interface, e.member, "")
                         : e.from.emit(e.path, e.interface, e.member, "b", e.on));
    ASSERT_TRUE(settle(e.from));
    EXPECT_EQ(seen, e.after);
  }
  EXPECT_TRUE(sink.lines().empty());
}

TEST_F(SdBusSessionEventsTest, LogindThatAppearsLaterIsAskedForTheSessionAndAFormerOwnerIsNot) {
  SdBusSessionEvents events(loop, log, options("c7"));
  count(events);
  // Readiness does not depend on logind being there: nobody owns its name at this point.
  ASSERT_TRUE(pumpUntil(context(), [&] { return events.ready(); }));

  Logind first(context());
  ASSERT_TRUE(first.start());
  // The fake answers inside the handler that notes the lookup. Its reply thus leaves the
  // connection before the Lock signal below, and the bus keeps that order, so the session path is
  // known when the signal arrives.
  ASSERT_TRUE(pumpUntil(context(), [&] { return !first.lookups.empty(); }));
  EXPECT_EQ(first.lookups, std::vector<std::string>{"id c7"});
  const std::string path = std::string(kLoginPath) + "/session/c7";
  ASSERT_TRUE(first.peer.emit(path.c_str(), kSession, "Lock", ""));
  ASSERT_TRUE(settle(first.peer));
  EXPECT_EQ(seen, (Counts{0, 0, 1}));

  // logind restarts: its former connection is nobody now.
  ASSERT_TRUE(first.peer.release(SdBusSessionEvents::kLogin));
  Logind second(context());
  ASSERT_TRUE(second.start());
  ASSERT_TRUE(settle(second.peer));
  // The first peer is still connected but no longer owns the name, so its signal leaves the totals
  // at {0, 0, 1}.
  ASSERT_TRUE(first.peer.emit(kLoginPath, kManager, "PrepareForSleep", "b", 1));
  ASSERT_TRUE(settle(first.peer));
  EXPECT_EQ(seen, (Counts{0, 0, 1}));
  ASSERT_TRUE(second.peer.emit(kLoginPath, kManager, "PrepareForSleep", "b", 1));
  ASSERT_TRUE(second.peer.emit(path.c_str(), kSession, "Lock", ""));
  ASSERT_TRUE(settle(second.peer));
  EXPECT_EQ(seen, (Counts{1, 0, 2}));
  // The session path learned from the first logind still holds: the second one's Lock counted
  // without a new lookup.
  EXPECT_TRUE(second.lookups.empty());
}

TEST_F(SdBusSessionEventsTest, TheLockedSessionIsTheOneNamedOrThisProcesssOrTheUsersOwn) {
  const std::string pid = "pid " + std::to_string(::getpid());
  struct Case {
    const char* sessionId;
    bool inSession;
    std::vector<std::string> lookups;
    std::string locked;
  };
  // A given id is looked up directly, even though the process is in a session. Without an id the
  // pid is tried first, and "auto" is asked for after that lookup fails.
  const Case cases[] = {
      {"", true, {pid}, kSessionByPid},
      {"", false, {pid, "id auto"}, std::string(kLoginPath) + "/session/auto"},
      {"c7", true, {"id c7"}, std::string(kLoginPath) + "/session/c7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lookups.back());
    Logind logind(context());
    logind.inSession = c.inSession;
    ASSERT_TRUE(logind.start());
    // The fixture's totals outlive a pass of the loop, so each case starts them from zero.
    seen = {};
    SdBusSessionEvents events(loop, log, options(c.sessionId));
    count(events);
    ASSERT_TRUE(pumpUntil(context(), [&] { return events.ready(); }));
    EXPECT_EQ(logind.lookups, c.lookups);
    ASSERT_TRUE(logind.peer.emit(kSessionByPid, kSession, "Lock", ""));
    ASSERT_TRUE(logind.peer.emit(c.locked.c_str(), kSession, "Lock", ""));
    ASSERT_TRUE(settle(logind.peer));
    // Two Lock signals go out, one on the by-pid path and one on the expected path. In the first
    // case these are the same path and both count, giving 2; in the others the by-pid signal is
    // for a different session, giving 1.
    EXPECT_EQ(seen.resigned, c.locked == kSessionByPid ? 2 : 1);
  }
}

TEST(SdBusSessionEvents, WithoutBusesNoticesNeverComeAndNothingFails) {
  SystemClock clock;
  GLibLoop loop(clock);
  CapturingLogSink sink;
  Log log("app.quillnest.drovanel.test", "session", sink);
  const std::string nowhere = "unix:path=/nonexistent/drovanel-test-bus";
  SessionEventsOptions o;
  o.systemBus.address = nowhere;
  o.sessionBus.address = nowhere;
  SdBusSessionEvents events(loop, log, o);
  events.onWillSleep([] {});
  // With neither bus reachable there is nothing to wait for, so ready() holds straight after
  // construction, without running the loop.
  EXPECT_TRUE(events.ready());
  ASSERT_EQ(sink.lines().size(), 2u);
  EXPECT_TRUE(sink.contains("no system bus"));
  EXPECT_TRUE(sink.contains("no session bus"));
}

}  // namespace
}  // namespace DrovanelPlatform

/*
 * Turns bus signals into three session notices. The constructor opens the system bus and the
 * session bus independently, so one can fail while the other works, and gives each its matches and
 * a NameOwner. A signal handler checks the sender, and for Lock the session path, then has deliver
 * post the stored handler to the loop. The session path comes from an asynchronous logind look-up
 * that starts once logind has an owner; ready tells when the look-ups are over.
 */
#include "linux/SdBusSessionEvents.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <utility>

#include "linux/SdBusNames.h"

namespace DrovanelPlatform {

namespace {

constexpr const char* kLoginPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
constexpr const char* kSession = "org.freedesktop.login1.Session";
constexpr const char* kCallersSession = "auto";

// Signals of one member from one sender, on path when it is given.
std::string signalRule(const char* sender, const char* interface, const char* member,
                       const char* path = nullptr) {
  std::string rule = std::string("type='signal',sender='") + sender + "',interface='" + interface +
                     "',member='" + member + "'";
  if (path) rule += std::string(",path='") + path + "'";
  return rule;
}

}  // namespace

struct SdBusSessionEvents::Watch {
  GLibLoop& loop;
  Log& log;
  std::string sessionId;
  // The buses are declared before the owners and slots. Members are destroyed in reverse order, so
  // the slots go before their connection closes.
  ServedBus system, session;
  NameOwner login, screenSaver;
  BusSlot sleepMatch, lockMatch, screenMatch, sessionLookup;
  std::string lookingUp;  // the id asked for; empty for this process's
  std::string sessionPath;
  bool sessionLooked = false;
  Handler willSleep, screensDidSleep, resigned;
  // Notices wait on the loop; they run only while the watch lives.
  std::shared_ptr<Watch*> self = std::make_shared<Watch*>(this);

  Watch(GLibLoop& l, Log& lg, std::string id) : loop(l), log(lg), sessionId(std::move(id)) {}

  // which names a member and not a copy of its handler: the handler set when the notice runs is
  // the one called, and an unset one is passed over.
  void deliver(Handler Watch::*which) {
    loop.post([weak = std::weak_ptr<Watch*>(self), which] {
      // Only the Watch holds self for good, so the lock fails once the Watch is gone and the
      // notice is dropped.
      const std::shared_ptr<Watch*> live = weak.lock();
      if (live && (*live)->*which) ((*live)->*which)();
    });
  }

  static bool readTrue(sd_bus_message* m) {
    int on = 0;
    return sd_bus_message_read(m, "b", &on) >= 0 && on;
  }

  static int onSleep(sd_bus_message* m, void* self, sd_bus_error*) {
    Watch& w = *static_cast<Watch*>(self);
    // logind sends the same signal with false after waking; readTrue filters that one out.
    if (w.login.sentBy(m) && readTrue(m)) w.deliver(&Watch::willSleep);
    return 0;
  }

  static int onLock(sd_bus_message* m, void* self, sd_bus_error*) {
    Watch& w = *static_cast<Watch*>(self);
    const char* path = sd_bus_message_get_path(m);
    // The match lets Lock of other sessions through, because this session's path is not known when
    // the match is made. While sessionPath is empty, a Lock is dropped.
    if (w.login.sentBy(m) && !w.sessionPath.empty() && path && w.sessionPath == path)
      w.deliver(&Watch::resigned);
    return 0;
  }

  static int onScreens(sd_bus_message* m, void* self, sd_bus_error*) {
    Watch& w = *static_cast<Watch*>(self);
    if (w.screenSaver.sentBy(m) && readTrue(m)) w.deliver(&Watch::screensDidSleep);
    return 0;
  }

  static int onSessionFound(sd_bus_message* m, void* self, sd_bus_error*) {
    Watch& w = *static_cast<Watch*>(self);
    const char* path = nullptr;
    if (const sd_bus_error* e = sd_bus_message_get_error(m)) {
      // Outside any session (a user service): logind's choice for the
      // caller, the user's display session.
      if (w.lookingUp.empty()) {
        // This sets lookingUp to "auto", so a second error goes to the notice below and not here
        // again. sessionLooked stays false while the second call is under way.
        w.lookUpSession(kCallersSession);
        return 0;
      }
      w.log.notice("no logind session of this process ({}): session locks go unseen",
                   Public{e->name ? e->name : ""});
    } else if (sd_bus_message_read(m, "o", &path) >= 0 && path) {
      w.sessionPath = path;
    }
    // A failed look-up counts as finished too; otherwise ready would stay false.
    w.sessionLooked = true;
    return 0;
  }

  // By id, or with none by this process's id.
  void lookUpSession(const std::string& id) {
    lookingUp = id;
    sd_bus_slot* slot = nullptr;
    const int r =
        id.empty()
            ? sd_bus_call_method_async(system.get(), &slot, kLogin, kLoginPath, kManager,
                                       "GetSessionByPID", &Watch::onSessionFound, this, "u",
                                       static_cast<std::uint32_t>(::getpid()))
            : sd_bus_call_method_async(system.get(), &slot, kLogin, kLoginPath, kManager,
                                       "GetSession", &Watch::onSessionFound, this, "s", id.c_str());
    // Replacing the slot cancels an earlier look-up whose reply has not come.
    sessionLookup.reset(r >= 0 ? slot : nullptr);
    // No reply will come for a call that was not sent, so the look-up ends here.
    if (r < 0) sessionLooked = true;
  }

  bool match(ServedBus& bus, BusSlot& slot, const std::string& rule, sd_bus_message_handler_t fn) {
    sd_bus_slot* s = nullptr;
    const int r = sd_bus_add_match(bus.get(), &s, rule.c_str(), fn, this);
    slot.reset(r >= 0 ? s : nullptr);
    return r >= 0;
  }

  void openSystem(const BusAddress& where) {
    const int r = system.open(where, loop.context(), "drovanel system bus");
    if (r < 0) {
      log.notice("no system bus (error {}): sleep and session locks go unseen", -r);
      return;
    }
    const bool ok =
        match(system, sleepMatch, signalRule(kLogin, kManager, "PrepareForSleep", kLoginPath),
              &Watch::onSleep) &&
        match(system, lockMatch, signalRule(kLogin, kSession, "Lock"), &Watch::onLock) &&
        login.watch(system.get(), kLogin, [this](const std::string& owner) {
          // The look-up waits until logind has an owner. A path once found is kept when the owner
          // changes; after a failed look-up a new owner brings another try.
          if (!owner.empty() && sessionPath.empty()) lookUpSession(sessionId);
        });
    if (!ok) {
      log.error("system bus refused the session matches");
      // The slots are released before the connection they belong to is closed.
      login.stop();
      lockMatch.reset();
      sleepMatch.reset();
      system.close();
    }
  }

  void openSession(const BusAddress& where) {
    const int r = session.open(where, loop.context(), "drovanel screen saver");
    if (r < 0) {
      log.notice("no session bus (error {}): sleeping screens go unseen", -r);
      return;
    }
    // The screen saver's owner is needed just for sentBy, so its watch gets no callback.
    const bool ok =
        match(session, screenMatch, signalRule(kScreenSaver, kScreenSaver, "ActiveChanged"),
              &Watch::onScreens) &&
        screenSaver.watch(session.get(), kScreenSaver, nullptr);
    if (!ok) {
      log.error("session bus refused the screen saver match");
      screenSaver.stop();
      screenMatch.reset();
      session.close();
    }
  }

  bool ready() const {
    // A bus that is not open holds nothing up. With logind absent, known() is true and the owner
    // empty, so the system side is done without a session look-up; with logind present it also
    // waits for sessionLooked.
    const bool systemDone = !system || (login.known() && (login.owner().empty() || sessionLooked));
    return systemDone && (!session || screenSaver.known());
  }
};

SdBusSessionEvents::SdBusSessionEvents(GLibLoop& loop, Log& log, SessionEventsOptions options)
    : watch_(std::make_unique<Watch>(loop, log, std::move(options.sessionId))) {
  watch_->openSystem(options.systemBus);
  watch_->openSession(options.sessionBus);
}

SdBusSessionEvents::~SdBusSessionEvents() = default;

void SdBusSessionEvents::onWillSleep(Handler fn) { watch_->willSleep = std::move(fn); }

void SdBusSessionEvents::onScreensDidSleep(Handler fn) { watch_->screensDidSleep = std::move(fn); }

void SdBusSessionEvents::onSessionResigned(Handler fn) { watch_->resigned = std::move(fn); }

bool SdBusSessionEvents::ready() const { return watch_->ready(); }

}  // namespace DrovanelPlatform

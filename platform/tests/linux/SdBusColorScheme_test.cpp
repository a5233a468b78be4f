/*
 * Plays a desktop settings portal on the bus and checks which ColorScheme preferredColorScheme
 * makes of each reply. The call under test blocks the test thread, so Portal serves its own
 * connection from a second thread. An Answer, copied into the Portal, decides which methods exist,
 * what value they carry and whether a reply comes at all. Each case builds a Portal and destroys
 * it before the next one asks for the same bus name.
 */
#include "linux/SdBusColorScheme.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

namespace DrovanelPlatform {
namespace {

using namespace std::chrono_literals;

// What the test's portal answers to the two reads.
struct Answer {
  const char* name;
  bool readOne;         // ReadOne exists (version 2)
  const char* type;     // the value's type inside the variant(s)
  std::uint32_t value;  // for "u"
  bool silent = false;  // never replies
  ColorScheme want;
};

// A portal on its own connection and thread, serving Settings.Read and
// ReadOne for the appearance's color-scheme as the answer says.
class Portal {
 public:
  explicit Portal(const Answer& a) : answer_(a) {
    EXPECT_GE(sd_bus_open_user(&bus_), 0);
    static const sd_bus_vtable vtable[] = {
        SD_BUS_VTABLE_START(0), SD_BUS_METHOD("ReadOne", "ss", "v", &Portal::readOne, 0),
        SD_BUS_METHOD("Read", "ss", "v", &Portal::read, 0), SD_BUS_VTABLE_END};
    EXPECT_GE(sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/portal/desktop",
                                       "org.freedesktop.portal.Settings", vtable, this),
              0);
    EXPECT_GE(sd_bus_request_name(bus_, "org.freedesktop.portal.Desktop", 0), 0);
    // The thread starts last, so the setup calls above and the thread do not use the connection at
    // the same time. A call that arrives earlier waits in the connection until it is processed.
    thread_ = std::thread([this] {
      while (!stop_) {
        // Pending messages are drained before waiting. The wait ends after 20,000 microseconds at
        // the latest, so an idle thread sees stop_ within about 20 ms.
        if (sd_bus_process(bus_, nullptr) > 0) continue;
        sd_bus_wait(bus_, 20'000);
      }
    });
  }
  ~Portal() {
    stop_ = true;
    // The thread uses bus_ until it ends, so the join must come before the connection is closed.
    thread_.join();
    sd_bus_flush_close_unref(bus_);
  }

 private:
  static int reply(sd_bus_message* m, const Answer& a, bool nested) {
    // The positive return marks the call as handled; with 0, sd-bus would go on and could answer
    // with an error itself.
    if (a.silent) return 1;  // no reply: the caller times out
    sd_bus_message* r = nullptr;
    int e = sd_bus_message_new_method_return(m, &r);
    if (e < 0) return e;
    // Read wraps the value once more than ReadOne. For value 1, ReadOne sends a variant holding u
    // 1, and Read sends a variant holding a variant holding u 1. Each container opened here needs
    // its own close below.
    if (nested) e = sd_bus_message_open_container(r, 'v', (std::string("v")).c_str());
    if (e >= 0) e = sd_bus_message_open_container(r, 'v', a.type);
    if (e >= 0) {
      e = std::string(a.type) == "u" ? sd_bus_message_append(r, "u", a.value)
                                     : sd_bus_message_append(r, "s", "prefer-dark");
    }
    if (e >= 0) e = sd_bus_message_close_container(r);
    if (e >= 0 && nested) e = sd_bus_message_close_container(r);
    if (e >= 0) e = sd_bus_send(nullptr, r, nullptr);
    sd_bus_message_unref(r);
    return e < 0 ? e : 1;
  }
  static int readOne(sd_bus_message* m, void* self, sd_bus_error* error) {
    const Answer& a = static_cast<Portal*>(self)->answer_;
    if (!a.readOne) {
      return sd_bus_error_set(error, SD_BUS_ERROR_UNKNOWN_METHOD, "no ReadOne");
    }
    return reply(m, a, false);
  }
  static int read(sd_bus_message* m, void* self, sd_bus_error*) {
    return reply(m, static_cast<Portal*>(self)->answer_, true);
  }

  Answer answer_;
  sd_bus* bus_ = nullptr;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(SdBusColorScheme, ReadsThePortalsPreference) {
  if (!std::getenv("DROVANEL_PRIVATE_BUS")) GTEST_SKIP() << "needs private_bus.sh";
  const Answer cases[] = {
      {"prefers dark", true, "u", 1, false, ColorScheme::dark},
      {"prefers light", true, "u", 2, false, ColorScheme::light},
      {"no preference", true, "u", 0, false, ColorScheme::none},
      {"unknown value", true, "u", 7, false, ColorScheme::none},
      {"a text instead", true, "s", 0, false, ColorScheme::none},
      {"older portal, dark", false, "u", 1, false, ColorScheme::dark},
      {"never answers", true, "u", 1, true, ColorScheme::none},
  };
  for (const Answer& c : cases) {
    SCOPED_TRACE(c.name);
    Portal portal(c);
    // The 100 ms limit is what ends the "never answers" case, which then counts as no preference.
    EXPECT_EQ(preferredColorScheme({}, 100ms), c.want);
  }
  // No portal on the bus, and no bus at all.
  EXPECT_EQ(preferredColorScheme({}, 100ms), ColorScheme::none);
  BusAddress nowhere;
  nowhere.address = "unix:path=/nonexistent/drovanel-test-bus";
  EXPECT_EQ(preferredColorScheme(nowhere), ColorScheme::none);
}

}  // namespace
}  // namespace DrovanelPlatform

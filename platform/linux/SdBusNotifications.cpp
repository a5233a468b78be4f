/*
 * Sends and receives named notifications, each with a dictionary of values, as D-Bus signals. post
 * builds a signal with appendInfo and writes it out at once. An incoming signal reaches
 * Bus::onNotify from the loop's context, is decoded by readInfo and readValue, and goes to the
 * observers stored in Bus. The connection is opened once, in the constructor; a null bus pointer
 * marks the disconnected state that the public methods test for.
 */
#include "linux/SdBusNotifications.h"

#include <glib.h>
#include <systemd/sd-bus.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "ObserverList.h"
#include "linux/SdBusSource.h"

namespace DrovanelPlatform {

namespace {

template <class T, char Kind>
bool readNumber(sd_bus_message* m, NotificationValue& out) {
  // sd-bus takes the type inside a variant as a string, so the kind needs a terminating zero.
  const char type[] = {Kind, 0};
  T n{};
  if (sd_bus_message_read(m, "v", type, &n) < 0) return false;
  // A double holds integers exactly up to 2^53; a larger 'x' or 't' may be rounded, as
  // 9007199254740993 becomes 9007199254740992.
  out = static_cast<double>(n);
  return true;
}

struct NumberKind {
  char kind;
  bool (*read)(sd_bus_message*, NotificationValue&);
};

// Every D-Bus number reads as a number.
constexpr NumberKind kNumberKinds[] = {
    {'d', &readNumber<double, 'd'>},       {'y', &readNumber<std::uint8_t, 'y'>},
    {'n', &readNumber<std::int16_t, 'n'>}, {'q', &readNumber<std::uint16_t, 'q'>},
    {'i', &readNumber<std::int32_t, 'i'>}, {'u', &readNumber<std::uint32_t, 'u'>},
    {'x', &readNumber<std::int64_t, 'x'>}, {'t', &readNumber<std::uint64_t, 't'>},
};

// One variant value; false on a broken message, true with nothing in out
// for a kind that notifications do not carry (it is skipped).
bool readValue(sd_bus_message* m, std::optional<NotificationValue>& out) {
  char type = 0;
  const char* contents = nullptr;
  // Peeking gives the variant's inner signature without moving the read position, so the value can
  // still be read or skipped below.
  if (sd_bus_message_peek_type(m, &type, &contents) < 0 || type != 'v' || !contents) return false;
  const std::string_view inner = contents;
  NotificationValue v;
  if (inner == "b") {
    // sd-bus writes a 'b' through an int pointer; a bool here would be too small for it.
    int b = 0;
    if (sd_bus_message_read(m, "v", "b", &b) < 0) return false;
    v = b != 0;
  } else if (inner == "s") {
    const char* s = nullptr;
    if (sd_bus_message_read(m, "v", "s", &s) < 0) return false;
    v = std::string(s ? s : "");
  } else {
    const NumberKind* number = nullptr;
    for (const NumberKind& k : kNumberKinds) {
      // Just a one-letter signature can match, so arrays and structs are left to the skip below.
      if (inner.size() == 1 && inner[0] == k.kind) number = &k;
    }
    // The skip still consumes the value; otherwise readInfo could not leave the entry and go on to
    // the next key.
    if (!number) return sd_bus_message_skip(m, "v") >= 0;
    if (!number->read(m, v)) return false;
  }
  out = std::move(v);
  return true;
}

bool readInfo(sd_bus_message* m, NotificationInfo& info) {
  if (sd_bus_message_enter_container(m, 'a', "{sv}") <= 0) return false;
  for (;;) {
    const int r = sd_bus_message_enter_container(m, 'e', "sv");
    if (r < 0) return false;
    // Zero means the end of the array, a negative result a broken message.
    if (r == 0) break;
    const char* key = nullptr;
    if (sd_bus_message_read(m, "s", &key) < 0 || !key) return false;
    std::string name = key;
    std::optional<NotificationValue> value;
    if (!readValue(m, value)) return false;
    // When a key comes twice the later value wins; a key whose value was skipped is left out.
    if (value) info.insert_or_assign(std::move(name), std::move(*value));
    if (sd_bus_message_exit_container(m) < 0) return false;
  }
  return sd_bus_message_exit_container(m) >= 0;
}

// Numbers go out as 'd' whatever they were before, and readValue turns them back into a double.
// The last line takes what is neither bool nor double to be a string.
bool appendValue(sd_bus_message* m, const NotificationValue& value) {
  if (const bool* b = std::get_if<bool>(&value))
    return sd_bus_message_append(m, "v", "b", int(*b)) >= 0;
  if (const double* d = std::get_if<double>(&value))
    return sd_bus_message_append(m, "v", "d", *d) >= 0;
  return sd_bus_message_append(m, "v", "s", std::get<std::string>(value).c_str()) >= 0;
}

// False leaves the message half built; post then drops it without sending.
bool appendInfo(sd_bus_message* m, const NotificationInfo& info) {
  if (sd_bus_message_open_container(m, 'a', "{sv}") < 0) return false;
  for (const auto& [key, value] : info) {
    if (sd_bus_message_open_container(m, 'e', "sv") < 0) return false;
    if (sd_bus_message_append(m, "s", key.c_str()) < 0) return false;
    if (!appendValue(m, value)) return false;
    if (sd_bus_message_close_container(m) < 0) return false;
  }
  return sd_bus_message_close_container(m) >= 0;
}

}  // namespace

struct SdBusNotifications::Bus {
  GLibLoop& loop;
  Log& log;
  sd_bus* bus = nullptr;
  sd_bus_slot* match = nullptr;
  GSource* source = nullptr;
  ObserverList observers;

  Bus(GLibLoop& l, Log& lg) : loop(l), log(lg) {}
  // The source goes first, because it polls the connection's fd, then the match slot, and the
  // connection last. The match holds this object's address, so it must not outlive it.
  ~Bus() {
    if (source) {
      g_source_destroy(source);
      g_source_unref(source);
    }
    sd_bus_slot_unref(match);
    sd_bus_flush_close_unref(bus);
  }

  static int onNotify(sd_bus_message* m, void* self, sd_bus_error*) {
    // The signature is checked before the reads, so a signal of another shape is dropped whole.
    if (!sd_bus_message_has_signature(m, "sa{sv}")) return 0;
    const char* name = nullptr;
    if (sd_bus_message_read(m, "s", &name) < 0 || !name) return 0;
    NotificationInfo info;
    if (!readInfo(m, info)) return 0;
    Bus& b = *static_cast<Bus*>(self);
    b.observers.deliver(b.loop, name, info);
    return 0;
  }

  bool open() {
    int r = sd_bus_open_user(&bus);
    if (r < 0) {
      // Null is what connected, post and observe take as the sign of no connection.
      bus = nullptr;
      log.notice("no session bus (error {}): notifications between the programs are off", -r);
      return false;
    }
    const std::string rule = std::string("type='signal',path='") + kPath + "',interface='" +
                             kInterface + "',member='" + kMember + "'";
    r = sd_bus_add_match(bus, &match, rule.c_str(), &Bus::onNotify, this);
    if (r < 0) {
      log.error("session bus refused the notification match (error {})", -r);
      // The call returns null, so a refused match ends in the same state as no session bus.
      bus = sd_bus_flush_close_unref(bus);
      return false;
    }
    source = attachBusSource(bus, loop.context(), "drovanel session bus");
    return true;
  }
};

SdBusNotifications::SdBusNotifications(GLibLoop& loop, Log& log)
    : bus_(std::make_unique<Bus>(loop, log)) {
  bus_->open();
}

SdBusNotifications::~SdBusNotifications() = default;

bool SdBusNotifications::connected() const { return bus_->bus != nullptr; }

void SdBusNotifications::post(std::string_view name, const NotificationInfo& info) {
  if (!bus_->bus) return;
  sd_bus_message* m = nullptr;
  if (sd_bus_message_new_signal(bus_->bus, &m, kPath, kInterface, kMember) < 0) return;
  // The view need not end in a zero, which the append needs.
  const std::string n(name);
  if (sd_bus_message_append(m, "s", n.c_str()) >= 0 && appendInfo(m, info) &&
      sd_bus_send(bus_->bus, m, nullptr) >= 0) {
    // Flushing writes the signal now instead of leaving it queued until the loop next serves the
    // bus.
    sd_bus_flush(bus_->bus);
  }
  // Sending takes its own reference, so this one is dropped whether or not the signal went out.
  sd_bus_message_unref(m);
}

ObserverToken SdBusNotifications::observe(std::string name, Observer fn) {
  if (!bus_->bus) return ObserverToken();
  return bus_->observers.add(std::move(name), std::move(fn));
}

void SdBusNotifications::stopObserving(ObserverToken token) { bus_->observers.remove(token); }

}  // namespace DrovanelPlatform

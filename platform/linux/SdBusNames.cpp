/*
 * Follows who owns a bus name and claims one for a single process. NameOwner::watch subscribes to
 * ownership changes and then asks for the present owner; both answers end in set, which stores the
 * owner and calls the callback. sentBy compares a message's sender with that stored owner, so it
 * is false until an answer has come. SdBusSingleInstance makes its claim once, in its constructor.
 */
#include "linux/SdBusNames.h"

#include <cerrno>
#include <utility>

namespace DrovanelPlatform {

namespace {

constexpr const char* kDriver = "org.freedesktop.DBus";
constexpr const char* kDriverPath = "/org/freedesktop/DBus";

}  // namespace

bool NameOwner::watch(sd_bus* bus, std::string name, Changed changed) {
  stop();
  name_ = std::move(name);
  changed_ = std::move(changed);
  const std::string rule = std::string("type='signal',sender='") + kDriver + "',path='" +
                           kDriverPath + "',interface='" + kDriver +
                           "',member='NameOwnerChanged',arg0='" + name_ + "'";
  sd_bus_slot* match = nullptr;
  // The match comes before the look-up, so a change of owner that happens between the two is still
  // reported.
  int r = sd_bus_add_match(bus, &match, rule.c_str(), &NameOwner::onChanged, this);
  match_.reset(r >= 0 ? match : nullptr);
  sd_bus_slot* lookup = nullptr;
  if (r >= 0) {
    r = sd_bus_call_method_async(bus, &lookup, kDriver, kDriverPath, kDriver, "GetNameOwner",
                                 &NameOwner::onLookup, this, "s", name_.c_str());
  }
  lookup_.reset(r >= 0 ? lookup : nullptr);
  // A half-made watch is undone, so a false return leaves no slot that could call back.
  if (r < 0) stop();
  return r >= 0;
}

void NameOwner::stop() {
  lookup_.reset();
  match_.reset();
  owner_.clear();
  known_ = false;
}

bool NameOwner::sentBy(sd_bus_message* m) const {
  const char* sender = sd_bus_message_get_sender(m);
  return sender && !owner_.empty() && owner_ == sender;
}

void NameOwner::set(const char* owner) {
  owner_ = owner ? owner : "";
  known_ = true;
  if (changed_) changed_(owner_);
}

int NameOwner::onChanged(sd_bus_message* m, void* self, sd_bus_error*) {
  const char *name = nullptr, *before = nullptr, *after = nullptr;
  if (sd_bus_message_read(m, "sss", &name, &before, &after) >= 0)
    static_cast<NameOwner*>(self)->set(after);
  return 0;
}

int NameOwner::onLookup(sd_bus_message* m, void* self, sd_bus_error*) {
  const char* owner = nullptr;
  // An error reply, as for a name nobody owns, leaves owner null, which set stores as an empty
  // string.
  if (!sd_bus_message_is_method_error(m, nullptr)) sd_bus_message_read(m, "s", &owner);
  static_cast<NameOwner*>(self)->set(owner);
  return 0;
}

SdBusSingleInstance::SdBusSingleInstance(GLibLoop& loop, Log& log, std::string name,
                                         BusAddress bus) {
  int r = bus_.open(bus, loop.context(), "drovanel instance");
  if (r < 0) {
    log.notice("no session bus (error {}): another instance would go unnoticed", -r);
    return;
  }
  r = sd_bus_request_name(bus_.get(), name.c_str(), 0);
  // bus_ stays open here: the name belongs to the connection and is released when that closes.
  if (r >= 0) {
    claim_ = Claim::owned;
    return;
  }
  bus_.close();
  if (r == -EEXIST) {
    claim_ = Claim::heldByAnother;
    return;
  }
  log.error("cannot own the bus name {} (error {})", Public{name}, -r);
}

}  // namespace DrovanelPlatform

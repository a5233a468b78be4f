#pragma once
// Well-known names on a bus: following the owner of one, and owning one
// for a single instance of a program.
#include <systemd/sd-bus.h>

#include <functional>
#include <string>

#include "Log.h"
#include "linux/GLibLoop.h"
#include "linux/SdBusSource.h"

namespace DrovanelPlatform {

// The owner of one well-known name: looked up once, then followed through
// the bus's NameOwnerChanged.
class NameOwner {
 public:
  // Called with the owner's unique name after the look-up and each change;
  // empty while nobody owns the name.
  using Changed = std::function<void(const std::string& owner)>;

  NameOwner() = default;
  NameOwner(const NameOwner&) = delete;
  NameOwner& operator=(const NameOwner&) = delete;

  // False when the bus refused the match or the look-up.
  bool watch(sd_bus* bus, std::string name, Changed changed);
  void stop();

  bool known() const { return known_; }
  const std::string& owner() const { return owner_; }
  // Whether m was sent by the name's owner of now.
  bool sentBy(sd_bus_message* m) const;

 private:
  static int onChanged(sd_bus_message* m, void* self, sd_bus_error*);
  static int onLookup(sd_bus_message* m, void* self, sd_bus_error*);
  void set(const char* owner);

  std::string name_;
  std::string owner_;
  bool known_ = false;
  Changed changed_;
  BusSlot match_, lookup_;
};

// One instance per login: the program owns a well-known name on the session
// bus, never queued for it, for as long as this object lives.
class SdBusSingleInstance {
 public:
  // The companion's own identifier.
  static constexpr const char* kCompanionName = "app.quillnest.drovanel";

  enum class Claim {
    owned,          // this process is the one instance
    heldByAnother,  // another process owns the name
    unavailable,    // no session bus, or it refused the name
  };

  SdBusSingleInstance(GLibLoop& loop, Log& log, std::string name = kCompanionName,
                      BusAddress bus = {});
  SdBusSingleInstance(const SdBusSingleInstance&) = delete;
  SdBusSingleInstance& operator=(const SdBusSingleInstance&) = delete;

  Claim claim() const { return claim_; }

 private:
  ServedBus bus_;
  Claim claim_ = Claim::unavailable;
};

}  // namespace DrovanelPlatform

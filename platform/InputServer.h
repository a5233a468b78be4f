#pragma once
// The input method server: it takes a name on the desktop and gives every
// text client that connects its own controller, to which it routes that
// client's events. A backend (IBus, the fake) reports the clients.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "InputEvent.h"
#include "TextClient.h"

namespace DrovanelPlatform {

// What the server drives, one per client. The sender of every call is the
// controller's own client, or none when the backend has no text client.
class ClientController {
 public:
  virtual ~ClientController() = default;
  // True when the event is consumed and the application must not see it.
  virtual bool handle(const InputEvent& event, TextClient* sender) = 0;
  // The client asks for the composition to be committed.
  virtual void commitComposition(TextClient* sender) = 0;
  // The client gains or loses the focus.
  virtual void activate(TextClient* sender) = 0;
  virtual void deactivate(TextClient* sender) = 0;
};

class InputServer {
 public:
  using ControllerFactory = std::function<std::unique_ptr<ClientController>(TextClient& client)>;

  // The mask of the event types the controllers take.
  static constexpr std::uint32_t recognizedEvents =
      eventMask(InputEventType::leftMouseDown) | eventMask(InputEventType::rightMouseDown) |
      eventMask(InputEventType::keyDown) | eventMask(InputEventType::flagsChanged) |
      eventMask(InputEventType::otherMouseDown);

  InputServer() = default;
  virtual ~InputServer() = default;
  InputServer(const InputServer&) = delete;
  InputServer& operator=(const InputServer&) = delete;

  // Takes name for the program bundleID; from then on every client that
  // connects gets a controller from factory. False when the backend cannot
  // serve under the name, or when already started.
  bool start(std::string name, std::string bundleID, ControllerFactory factory);
  bool started() const { return static_cast<bool>(factory_); }
  // Frees every controller and makes no new ones; for the program's end,
  // before what the controllers use goes away.
  void stop();
  const std::string& name() const { return name_; }
  const std::string& bundleIdentifier() const { return bundleID_; }

  // The backend's reports, for the client they concern. A client that is
  // not connected is ignored (handle answers false). A controller freed
  // while one of its calls runs lives until the call returns.
  void connect(TextClient& client);
  void disconnect(TextClient& client);
  bool handle(TextClient& client, const InputEvent& event);
  void commitComposition(TextClient& client);
  void activate(TextClient& client);
  void deactivate(TextClient& client);

  ClientController* controller(const TextClient& client) const;
  std::size_t clientCount() const { return controllers_.size(); }

 protected:
  // The backend takes the name on the desktop.
  virtual bool listen(const std::string& name, const std::string& bundleID) = 0;

 private:
  std::shared_ptr<ClientController> find(const TextClient& client) const;

  std::string name_;
  std::string bundleID_;
  ControllerFactory factory_;
  std::map<const TextClient*, std::shared_ptr<ClientController>> controllers_;
};

}  // namespace DrovanelPlatform

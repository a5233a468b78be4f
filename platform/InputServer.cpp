#include "InputServer.h"

#include <utility>

namespace DrovanelPlatform {

bool InputServer::start(std::string name, std::string bundleID, ControllerFactory factory) {
  if (started() || !factory || !listen(name, bundleID)) return false;
  name_ = std::move(name);
  bundleID_ = std::move(bundleID);
  factory_ = std::move(factory);
  return true;
}

void InputServer::stop() {
  factory_ = nullptr;
  // Moved out first: a controller's destructor may call back here.
  std::map<const TextClient*, std::shared_ptr<ClientController>> gone;
  gone.swap(controllers_);
}

void InputServer::connect(TextClient& client) {
  if (!started() || controllers_.contains(&client)) return;
  std::unique_ptr<ClientController> made = factory_(client);
  if (made) controllers_.emplace(&client, std::move(made));
}

void InputServer::disconnect(TextClient& client) {
  // Moved out first: the controller's destructor may call back here.
  std::shared_ptr<ClientController> gone = find(client);
  controllers_.erase(&client);
}

std::shared_ptr<ClientController> InputServer::find(const TextClient& client) const {
  auto it = controllers_.find(&client);
  return it == controllers_.end() ? nullptr : it->second;
}

ClientController* InputServer::controller(const TextClient& client) const {
  return find(client).get();
}

bool InputServer::handle(TextClient& client, const InputEvent& event) {
  std::shared_ptr<ClientController> c = find(client);
  return c && c->handle(event, &client);
}

void InputServer::commitComposition(TextClient& client) {
  if (std::shared_ptr<ClientController> c = find(client)) c->commitComposition(&client);
}

void InputServer::activate(TextClient& client) {
  if (std::shared_ptr<ClientController> c = find(client)) c->activate(&client);
}

void InputServer::deactivate(TextClient& client) {
  if (std::shared_ptr<ClientController> c = find(client)) c->deactivate(&client);
}

}  // namespace DrovanelPlatform

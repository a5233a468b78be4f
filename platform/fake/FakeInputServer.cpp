#include "fake/FakeInputServer.h"

namespace DrovanelPlatform {

bool FakeInputServer::listen(const std::string& name, const std::string&) {
  listened_.push_back(name);
  return !refuse_;
}

void FakeInputServer::connect(FakeTextClient& client) {
  if (client.chromium() && client.bundleID()) workspace_.addChromiumApp(*client.bundleID());
  InputServer::connect(client);
}

void FakeInputServer::disconnect(FakeTextClient& client) {
  if (focused_ == &client) focused_ = nullptr;
  InputServer::disconnect(client);
}

void FakeInputServer::focus(FakeTextClient& client) {
  if (focused_ == &client) return;
  if (focused_) deactivate(*focused_);
  focused_ = &client;
  activate(client);
}

}  // namespace DrovanelPlatform

#pragma once
// An input server for tests: the test connects fake clients, moves the
// focus and delivers their events; its workspace counts clients in
// Chromium mode as Chromium applications.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "InputServer.h"
#include "fake/FakeTextClient.h"
#include "fake/FakeWorkspace.h"

namespace DrovanelPlatform {

class FakeInputServer final : public InputServer {
 public:
  // listen fails when refuse is set.
  explicit FakeInputServer(bool refuse = false) : refuse_(refuse) {}

  // Connects the client; one in Chromium mode is a Chromium application
  // of workspace() from then on.
  void connect(FakeTextClient& client);
  using InputServer::connect;
  void disconnect(FakeTextClient& client);
  using InputServer::disconnect;

  // Focus moves to client: the previous one is deactivated first.
  void focus(FakeTextClient& client);

  FakeWorkspace& workspace() { return workspace_; }
  // The names listen was asked for.
  const std::vector<std::string>& listened() const { return listened_; }

 protected:
  bool listen(const std::string& name, const std::string& bundleID) override;

 private:
  bool refuse_;
  FakeWorkspace workspace_;
  TextClient* focused_ = nullptr;
  std::vector<std::string> listened_;
};

}  // namespace DrovanelPlatform

/*
 * Tests the routing in InputServer through a fake server and fake text clients. Each connected
 * client gets a Recorder from the factory given to start, and the Recorders write to one shared
 * log, so a single comparison checks which controller was called, in what order and when it was
 * freed.
 */
#include "InputServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake/FakeInputServer.h"

namespace DrovanelPlatform {
namespace {

// Logs each routed call with its client's tag.
class Recorder final : public ClientController {
 public:
  Recorder(std::vector<std::string>& log, std::string tag) : log_(log), tag_(std::move(tag)) {}
  // Logged so that the tests can see the moment the server lets a controller go.
  ~Recorder() override { log_.push_back(tag_ + " freed"); }
  bool handle(const InputEvent& e, TextClient* sender) override {
    log_.push_back(tag_ + " key " + std::to_string(e.keyCode));
    if (onHandle) onHandle();
    // A true result shows that the server passed the client along with the event.
    return sender != nullptr;
  }
  void commitComposition(TextClient*) override { log_.push_back(tag_ + " commit"); }
  void activate(TextClient*) override { log_.push_back(tag_ + " activate"); }
  void deactivate(TextClient*) override { log_.push_back(tag_ + " deactivate"); }
  // Runs inside handle, so a test can call the server again in the middle of an event.
  std::function<void()> onHandle;

 private:
  std::vector<std::string>& log_;
  std::string tag_;
};

// log is declared before server and so destroyed after it: Recorders freed with the server still
// write to it.
struct Fixture {
  std::vector<std::string> log;
  FakeInputServer server;
  FakeTextClient a{"app.a"}, b{"app.b"};
  bool start() {
    return server.start(
        "n_Connection", "app.quillnest.inputmethod.drovanel",
        [this](TextClient& c) { return std::make_unique<Recorder>(log, *c.bundleIdentifier()); });
  }
};

// Focusing b deactivates a first. Once a is disconnected its key is refused and leaves no entry in
// the log.
TEST(InputServer, OneControllerPerClientAndEachEventToItsOwn) {
  Fixture f;
  ASSERT_TRUE(f.start());
  EXPECT_EQ(f.server.name(), "n_Connection");
  EXPECT_EQ(f.server.listened(), std::vector<std::string>{"n_Connection"});
  f.server.connect(f.a);
  f.server.connect(f.b);
  f.server.connect(f.a);  // already connected: no second controller
  EXPECT_EQ(f.server.clientCount(), 2u);
  f.server.focus(f.a);
  EXPECT_TRUE(f.server.handle(f.a, InputEvent::keyDown(4)));
  f.server.focus(f.b);
  f.server.commitComposition(f.b);
  f.server.disconnect(f.a);
  EXPECT_FALSE(f.server.handle(f.a, InputEvent::keyDown(5)));
  EXPECT_EQ(f.log, (std::vector<std::string>{"app.a activate", "app.a key 4", "app.a deactivate",
                                             "app.b activate", "app.b commit", "app.a freed"}));
}

// A connect before start is ignored, not kept for later. The server built with true refuses the
// name, so its start fails and it does not count as started.
TEST(InputServer, NothingIsServedBeforeStartOrWhenTheNameIsRefused) {
  Fixture f;
  f.server.connect(f.a);
  EXPECT_EQ(f.server.clientCount(), 0u);
  FakeInputServer refusing(true);
  EXPECT_FALSE(refusing.start("n", "id", [](TextClient&) { return nullptr; }));
  EXPECT_FALSE(refusing.started());
  ASSERT_TRUE(f.start());
  EXPECT_FALSE(f.start());  // once only
}

// The handler disconnects its own client. "still here" must come before "freed": the server has to
// keep the controller alive until handle returns, or the rest of the call would run on a deleted
// object.
TEST(InputServer, AControllerDisconnectedInsideItsOwnCallLivesUntilItReturns) {
  Fixture f;
  ASSERT_TRUE(f.start());
  f.server.connect(f.a);
  auto* r = static_cast<Recorder*>(f.server.controller(f.a));
  r->onHandle = [&] {
    f.server.disconnect(f.a);
    f.log.push_back("still here");
  };
  EXPECT_TRUE(f.server.handle(f.a, InputEvent::keyDown(1)));
  EXPECT_EQ(f.log, (std::vector<std::string>{"app.a key 1", "still here", "app.a freed"}));
  EXPECT_EQ(f.server.controller(f.a), nullptr);
}

TEST(InputServer, StopFreesEveryControllerAndServesNoMore) {
  Fixture f;
  ASSERT_TRUE(f.start());
  f.server.connect(f.a);
  f.server.connect(f.b);
  f.server.stop();
  // Sorted because the order in which stop frees the controllers is not part of the test.
  std::sort(f.log.begin(), f.log.end());
  EXPECT_EQ(f.log, (std::vector<std::string>{"app.a freed", "app.b freed"}));
  f.server.connect(f.a);
  EXPECT_EQ(f.server.clientCount(), 0u);
}

TEST(InputServer, RecognizesKeysModifierChangesAndTheThreeMouseButtons) {
  // Pins the exact mask, with bits 1, 3, 10, 12 and 25 set, so an event kind added or dropped
  // fails here.
  EXPECT_EQ(InputServer::recognizedEvents, 0x200140Au);
}

}  // namespace
}  // namespace DrovanelPlatform

/*
 * Checks how the fake server ties clients to the rest: a connected client's Chromium flag shows up
 * in the workspace, and moving the focus activates and deactivates the controllers made by the
 * factory.
 */
#include "fake/FakeInputServer.h"

#include <gtest/gtest.h>

namespace DrovanelPlatform {
namespace {

// Writes to a log shared by the controllers, so the order of calls across clients can be read from
// one string.
class Counter final : public ClientController {
 public:
  explicit Counter(std::string& log) : log_(log) {}
  bool handle(const InputEvent&, TextClient*) override { return false; }
  void commitComposition(TextClient*) override {}
  void activate(TextClient*) override { log_ += "+"; }
  void deactivate(TextClient*) override { log_ += "-"; }

 private:
  std::string& log_;
};

TEST(FakeInputServer, ChromiumClientsAreChromiumAppsOfItsWorkspace) {
  FakeInputServer server;
  std::string log;
  ASSERT_TRUE(server.start("n", "id", [&](TextClient&) { return std::make_unique<Counter>(log); }));
  FakeTextClient chrome("com.google.Chrome"), editor("org.example.editor");
  chrome.setChromium(true);
  server.connect(chrome);
  server.connect(editor);
  EXPECT_TRUE(server.workspace().isChromium("com.google.Chrome"));
  EXPECT_FALSE(server.workspace().isChromium("org.example.editor"));
  EXPECT_TRUE(chrome.calls().empty());
}

TEST(FakeInputServer, FocusDeactivatesThePreviousClientFirst) {
  FakeInputServer server;
  std::string log;
  ASSERT_TRUE(server.start("n", "id", [&](TextClient&) { return std::make_unique<Counter>(log); }));
  FakeTextClient a, b;
  server.connect(a);
  server.connect(b);
  server.focus(a);
  server.focus(a);
  server.focus(b);
  server.disconnect(b);
  server.focus(a);
  // The first focus on a gives +, the repeated one nothing. Focus on b gives - for a and then +
  // for b, the disconnect adds nothing, and the last focus gives +.
  EXPECT_EQ(log, "+-++");
}

}  // namespace
}  // namespace DrovanelPlatform

/*
 * Runs BrowserAuthSession on a virtual clock and a hand-pumped loop, so that a login can be
 * opened, answered, cancelled or timed out without real waiting. Outcomes arrive through the
 * callback given to start() and gather in seen, so a test pumps the loop before it looks for one.
 * The opener is a shell script that records its arguments, or /bin/true and /bin/false where the
 * exit status is what matters, so no browser starts.
 */
#include "linux/BrowserAuthSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "drovanel/testing/temp_dir.h"
#include "fake/ManualLoop.h"
#include "fake/VirtualClock.h"

namespace DrovanelPlatform {
namespace {

using Outcome = WebAuthSession::Outcome;
// Shared by cancel(), the timeout and a start that a later one replaces.
const Outcome kCancelled = WebAuthSession::Error{WebAuthSession::canceledLogin};

class BrowserAuthSessionTest : public ::testing::Test {
 protected:
  // An opener that writes each of its arguments on a line of its own.
  std::vector<std::string> recorder() const {
    // With sh -c, the first word after the script is $0, so record() names the output file and
    // what the session appends becomes "$@".
    return {"/bin/sh", "-c", "printf '%s\\n' \"$@\" > \"$0\"", record()};
  }
  std::string record() const { return dir / "opened"; }

  bool start(BrowserAuthSession& web, const std::string& url = "https://a.example/start") {
    return web.start(url, "drovanel", [this](Outcome o) { seen.push_back(std::move(o)); });
  }

  drovanel_testing::TempDir dir;
  VirtualClock clock;
  ManualLoop loop{clock};
  std::vector<Outcome> seen;
};

TEST_F(BrowserAuthSessionTest, OpensTheAddressAsOneArgumentWithoutAShell) {
  BrowserAuthSession web(loop, recorder());
  // The quote, the command substitution and ; & | would each mean something to a shell. ${IFS}
  // stands in for a space, since openable() refuses an address with a real one.
  const std::string url = "https://a.example/start?x='$(touch${IFS}" + (dir / "pwned") + ")';a&b|c";
  ASSERT_TRUE(start(web, url));
  loop.runUntilIdle();
  // One line holding the whole address shows that it came as a single argument.
  EXPECT_EQ(drovanel_testing::read_file(record()), url + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
  EXPECT_TRUE(seen.empty());
}

TEST_F(BrowserAuthSessionTest, OpensOnlyHttpsOrLoopbackHttp) {
  // The scheme matches in any case, and the host must match whole: 127.0.0.1.a.example merely
  // begins like a loopback address. Missing hosts, blanks, line breaks and a leading dash are
  // refused.
  const std::pair<const char*, bool> cases[] = {
      {"https://a.example/start", true},
      {"HTTPS://a.example", true},
      {"http://127.0.0.1:8080/api", true},
      {"http://localhost/api", true},
      {"http://[::1]:9/api", true},
      {"http://a.example/start", false},
      {"http://127.0.0.1.a.example/", false},
      {"https:///start", false},
      {"https://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"-https://a.example", false},
      {"https://a.example/a b", false},
      {"https://a.example/\n", false},
      {"", false},
  };
  for (const auto& [url, ok] : cases) EXPECT_EQ(BrowserAuthSession::openable(url), ok) << url;
  BrowserAuthSession web(loop, recorder());
  EXPECT_FALSE(start(web, "http://a.example/start"));
  loop.runUntilIdle();
  EXPECT_FALSE(std::filesystem::exists(record()));
}

TEST_F(BrowserAuthSessionTest, TakesTheFirstAddressOfItsSchemeWhileItWaits) {
  BrowserAuthSession web(loop, {"/bin/true"});
  // Nothing waits before start(), so even a fitting address is refused.
  EXPECT_FALSE(web.handOff("drovanel://auth?code=early"));
  ASSERT_TRUE(start(web));
  loop.runUntilIdle();
  EXPECT_FALSE(web.handOff("https://auth?code=1"));
  EXPECT_FALSE(web.handOff("drovanelx://auth?code=1"));
  EXPECT_FALSE(web.handOff("auth?code=1"));
  // The scheme fits here; the length of 5021 characters is what gets it refused.
  EXPECT_FALSE(web.handOff("drovanel://auth?code=" + std::string(5000, 'a')));
  loop.runUntilIdle();
  EXPECT_TRUE(seen.empty());
  // The scheme matches without regard to case, yet the outcome keeps the address as it was
  // written.
  EXPECT_TRUE(web.handOff("Drovanel://auth?code=1"));
  EXPECT_FALSE(web.handOff("drovanel://auth?code=2"));
  EXPECT_TRUE(seen.empty());  // through the loop
  loop.runUntilIdle();
  EXPECT_EQ(seen, std::vector<Outcome>{std::string("Drovanel://auth?code=1")});
  // The session is over, so neither cancel() nor the timeout may add a second outcome.
  web.cancel();
  loop.advance(BrowserAuthSession::kTimeout);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(BrowserAuthSessionTest, CancelAndTheTimeOutEndAsACancelledLogin) {
  BrowserAuthSession web(loop, {"/bin/true"});
  ASSERT_TRUE(start(web));
  web.cancel();
  web.cancel();
  loop.runUntilIdle();
  EXPECT_EQ(seen, std::vector<Outcome>{kCancelled});

  seen.clear();
  ASSERT_TRUE(start(web));
  // One tick short of the limit nothing has ended; the next tick ends it.
  loop.advance(BrowserAuthSession::kTimeout - Duration(1));
  EXPECT_TRUE(seen.empty());
  loop.advance(Duration(1));
  EXPECT_EQ(seen, std::vector<Outcome>{kCancelled});
  EXPECT_FALSE(web.handOff("drovanel://auth?code=late"));

  // A second start ends the first as cancelled, and only the second takes.
  seen.clear();
  ASSERT_TRUE(start(web));
  ASSERT_TRUE(start(web));
  EXPECT_TRUE(web.handOff("drovanel://auth?code=1"));
  loop.runUntilIdle();
  EXPECT_EQ(seen, (std::vector<Outcome>{kCancelled, std::string("drovanel://auth?code=1")}));
}

TEST_F(BrowserAuthSessionTest, AnOpenerThatFails) {
  // An opener that cannot be spawned is reported by the return value alone, not through the
  // callback.
  BrowserAuthSession missing(loop, {(dir / "no-such-opener")});
  EXPECT_FALSE(start(missing));
  loop.runUntilIdle();
  EXPECT_TRUE(seen.empty());

  // This one spawns, so start() succeeds and the failing exit status arrives later through the
  // loop.
  BrowserAuthSession failing(loop, {"/bin/false"});
  ASSERT_TRUE(start(failing));
  loop.runUntilIdle();
  EXPECT_EQ(seen, std::vector<Outcome>{WebAuthSession::Error{WebAuthSession::browserFailed}});
}

}  // namespace
}  // namespace DrovanelPlatform

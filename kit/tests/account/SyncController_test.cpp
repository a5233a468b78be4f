// The sign-in and first sync on the real parts: a private session bus with
// gnome-keyring, the loopback account server, curl over HTTP, and a fake
// browser in place of xdg-open that follows the server's redirects and runs
// the hand-off program on the drovanel:// address.
#include "SyncController.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AccountServer.h"
#include "KeyringSession.h"
#include "ServeWhileRunning.h"
#include "drovanel/testing/temp_dir.h"
#include "fake/CapturingLogSink.h"
#include "linux/BrowserAuthSession.h"
#include "linux/CurlHttp.h"
#include "linux/GLibLoop.h"
#include "linux/LibsecretStore.h"
#include "linux/SdBusAuthReceiver.h"

namespace DrovanelKit {
namespace {

namespace fs = std::filesystem;
using namespace DrovanelPlatform;

constexpr const char* kService = "app.quillnest.drovanel.test.signin";
constexpr const char* kEmail = "e2e@b.example";

class KeepingHost final : public SyncHost {
 public:
  std::optional<SyncLocal> syncLocal() override {
    SyncLocal local;
    local.words["keep"] = {"teh"};
    return local;
  }
  JSONValue syncNormalize(std::string_view, std::string_view, const JSONValue& value,
                          const JSONValue&) override {
    return value;
  }
  void syncApplyWords(const WordPlan&) override {}
  void syncApplyRegisters(const SyncRegisterUpdates&) override {}
};

// The requests of the server as "METHOD path", query left off.
std::vector<std::string> calls(const drovanel_test::AccountServer& server) {
  std::vector<std::string> out;
  for (const auto& seen : server.requests())
    out.push_back(seen.method + " " + seen.target.substr(0, seen.target.find('?')));
  return out;
}

TEST(SyncControllerEndToEnd, SignsInThroughTheBrowserAndSyncs) {
  DROVANEL_REQUIRE_KEYRING_SESSION("keyring");
  drovanel_test::AccountServer server;
  drovanel_testing::TempDir dir;
  const fs::path file = fs::path(dir.path()) / "sync.json";
  const std::string returned = dir / "returned";

  SystemClock clock;
  GLibLoop loop(clock);
  CurlHttp http([&loop](std::function<void()> fn) { loop.post(std::move(fn)); });
  LibsecretStore secrets;
  BrowserAuthSession web(loop, {DROVANEL_FAKE_BROWSER, DROVANEL_AUTH_HANDOFF, kEmail, returned});
  CapturingLogSink sink;
  Log log("app.quillnest.drovanel.test", "signin", sink);
  SdBusAuthReceiver receiver(loop, log, [&web](std::string_view a) { return web.handOff(a); });
  ASSERT_TRUE(receiver.owned());

  auto host = std::make_shared<KeepingHost>();
  auto c = SyncController::create("mac", file, kService, server.base(), {http, secrets, loop, web});
  c->setHost(host);
  SyncController* raw = c.get();
  c->addObserver([raw, &loop](SyncController::Field) {
    // Done when the first run has ended, or anything failed.
    if (raw->message() || (raw->signedIn() && !raw->busy() && raw->lastSyncMs())) loop.quit();
  });
  c->signIn("google", 0);
  bool timedOut = false;
  Cancel guard = loop.postAfter(std::chrono::seconds(30), [&] {
    timedOut = true;
    loop.quit();
  });
  loop.run();
  guard.cancel();
  ASSERT_FALSE(timedOut);
  ASSERT_EQ(c->message(), std::nullopt) << *c->message();

  EXPECT_EQ(c->phase(), SyncController::Phase::signedIn);
  EXPECT_EQ(c->email(), kEmail);
  EXPECT_EQ(c->provider(), "google");
  // The token is in the keyring and is the one the server saw.
  std::optional<std::string> token = secrets.read(kService, "session");
  ASSERT_TRUE(token);
  const auto requests = server.requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().headers.at("authorization"), "Bearer " + *token);
  // The code went once to the exchange (which checks S256), then the
  // account, the fetch and the post.
  EXPECT_EQ(calls(server), (std::vector<std::string>{"GET /api/v1/auth/google/start",
                                                     "GET /api/v1/auth/google/start", "GET /login",
                                                     "POST /api/v1/auth/token", "GET /api/v1/me",
                                                     "GET /api/v1/sync", "POST /api/v1/sync"}));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::optional<SyncFile> saved = SyncFile::load(file);
  ASSERT_TRUE(saved && saved->shadow);
  EXPECT_EQ(SyncDoc::alive(&*saved->shadow, "keep"), SyncWordSet{"teh"});
  const JSONValue held = server.document(kEmail);
  EXPECT_EQ(SyncDoc::alive(&held, "keep"), SyncWordSet{"teh"});

  // The same address handed over again changes nothing.
  std::string address;
  std::getline(std::ifstream(returned), address);
  // curl writes the address with a "/" after the host.
  ASSERT_TRUE(address.starts_with("drovanel://auth/?code=")) << address;
  EXPECT_EQ(drovanel_test::serveWhileRunning(loop, {DROVANEL_AUTH_HANDOFF, address}), 0);
  EXPECT_EQ(calls(server).size(), 7u);
  EXPECT_EQ(secrets.read(kService, "session"), token);
  EXPECT_EQ(c->phase(), SyncController::Phase::signedIn);
  EXPECT_EQ(SyncFile::load(file), saved);

  c->signOut([&loop] { loop.quit(); });
  loop.run();
  EXPECT_EQ(secrets.read(kService, "session"), std::nullopt);
  EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace DrovanelKit

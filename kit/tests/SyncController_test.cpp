/*
 * Drives SyncController through its public calls against fakes for HTTP, the browser session, the
 * secret store, the event loop and the clock, so that time moves and replies arrive when a test
 * says so. The fixture seeds a token and a sync.json, builds a controller on them, answers its
 * requests by method and path, then checks phase, message, stored token, file and what the host
 * was given. A second fixture adds the steps of a sign-in: probe, browser, token exchange, account
 * request. Controllers made within one test share the fixture's store, file and loop, so order
 * matters: seed first, then call make(), then run the loop. The last tests check the relative time
 * texts under fixed time zones.
 */
#include "SyncController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "JSONValuePrint.h"
#include "PKCE.h"
#include "drovanel/testing/temp_dir.h"
#include "fake/FakeHttp.h"
#include "fake/FakeWebAuthSession.h"
#include "fake/ManualLoop.h"
#include "fake/MapSecretStore.h"
#include "fake/VirtualClock.h"

namespace DrovanelKit {
namespace {

namespace fs = std::filesystem;
using DrovanelPlatform::FakeHttp;
using DrovanelPlatform::FakeWebAuthSession;
using DrovanelPlatform::HttpFailure;
using DrovanelPlatform::HttpReply;
using DrovanelPlatform::HttpResult;
using DrovanelPlatform::WebAuthSession;
using Phase = SyncController::Phase;
using Field = SyncController::Field;

// Service name under which the token is kept, with the account name "session". Seeding, reading
// back and the controller must all use this same pair.
constexpr const char* kService = "app.quillnest.drovanel.test.sync";
// Has no trailing slash: calls() and pending() cut this prefix plus one character from a URL to
// get paths such as v1/sync.
constexpr const char* kBase = "http://127.0.0.1:9/api";

// User-visible texts, compared in full, so a changed wording in the controller has to be repeated
// here.
constexpr const char* kOffline = "인터넷 연결을 확인해 주세요";
constexpr const char* kUnauthorized = "로그인이 끝났어요. 다시 로그인해 주세요";
constexpr const char* kReplaced =
    "다른 기기에서 로그인해서 로그아웃됐어요 · 휴대폰·태블릿은 2대까지";
// Expected for a run that ends in a server error, a cancelled request or an unreadable host state.
constexpr const char* kNotNow = "지금은 맞추지 못했어요";
// Covers more than sign-in: a manual run whose reply is not JSON or is too large is expected to
// show it too.
constexpr const char* kSignInFailed = "로그인하지 못했어요";

// Stands in for the app that owns the words. It hands out a settable state and records what the
// controller asks it to apply, without changing its own state, so a test that wants the words
// changed has to do that in a hook.
class FakeHost final : public SyncHost {
 public:
  // The hook runs after the count and before local is returned, so a hook that changes local
  // changes the result of this very read.
  std::optional<SyncLocal> syncLocal() override {
    ++reads;
    if (onRead) onRead();
    return local;
  }
  // Returns the value untouched, so documents in the tests pass through the host's normalization
  // as written.
  JSONValue syncNormalize(std::string_view, std::string_view, const JSONValue& value,
                          const JSONValue&) override {
    return value;
  }
  // Records the plan before calling the hook, so a hook can already find it in plans.
  void syncApplyWords(const WordPlan& plan) override {
    plans.push_back(plan);
    if (onApply) onApply();
  }
  void syncApplyRegisters(const SyncRegisterUpdates& regs) override {
    registers.push_back(regs);
    if (onApply) onApply();
  }

  // An empty SyncLocal is a state that was read and holds nothing; nullopt means the state could
  // not be read. The two lead to different results in a run.
  std::optional<SyncLocal> local = SyncLocal{};
  int reads = 0;
  // Runs inside a controller call, which lets a test change the host or call back into the
  // controller in the middle of a run.
  std::function<void()> onRead;
  std::function<void()> onApply;
  std::vector<WordPlan> plans;
  std::vector<SyncRegisterUpdates> registers;
};

// A local state with the given words in its "keep" list. Against the shadow of withShadow(), which
// has no words, this counts as a change to send.
SyncLocal keeping(std::initializer_list<const char*> words) {
  SyncLocal local;
  for (const char* w : words) local.words["keep"].insert(w);
  return local;
}

// Gives status replies the same type as an HttpFailure, so both fit into one table of cases.
HttpResult reply(int status, std::string body) { return HttpReply{status, std::move(body)}; }

// Owns the fakes and the temporary directory that a controller is built on. The members are public
// because the sign-in table's lambdas reach them through a reference to a fixture class, which
// protected access would refuse.
class SyncControllerTest : public ::testing::Test {
 public:
  // The same path is handed to the controller in make(), so tests can seed the file and inspect
  // what was written.
  fs::path file() const { return fs::path(dir.path()) / "sync.json"; }
  // Asks the store itself and not the controller, so it shows whether a token was really kept or
  // removed.
  std::optional<std::string> storedToken() { return secrets.read(kService, "session"); }

  // Signed in as token, with sync.json holding file when given.
  void signedInBefore(const std::string& token = "tok",
                      std::optional<SyncFile> state = std::nullopt) {
    // Must come before make(), since the tests expect the phase to be settled as soon as the
    // controller exists. Without a state, an existing sync.json is left as it is.
    secrets.save(kService, "session", token);
    if (state) state->save(file());
  }
  // State of a device that has synced before. The shadow is the last agreed document, here without
  // words; with it a run goes straight to the post, without it a run fetches first. The time 1000
  // is far from what the tests later compute from the clock, so an unchanged value is easy to
  // tell.
  static SyncFile withShadow() {
    return SyncFile{.shadow = JSONValue::parse(R"({"v":1})"),
                    .email = "a@b.example",
                    .provider = "google",
                    .last_sync_ms = 1000};
  }

  // Gives FakeHttp the loop to post its callbacks to, so after completing a transfer a test has to
  // run the loop before it checks results. Tables put a new one in place for each row, which
  // empties the request log.
  std::unique_ptr<FakeHttp> newHttp() {
    return std::make_unique<FakeHttp>(
        [this](std::function<void()> fn) { loop.post(std::move(fn)); });
  }

  // Host and observer are attached after create(), so told holds nothing that happened during
  // construction. The observer keeps a plain pointer to the fixture, which therefore has to
  // outlive the controller.
  std::shared_ptr<SyncController> make() {
    auto c = SyncController::create("mac", file(), kService, kBase, {*http, secrets, loop, web});
    c->setHost(host);
    c->addObserver([this](Field f) { told.push_back(f); });
    return c;
  }

  // "GET v1/sync" for every request so far, query left off.
  std::vector<std::string> calls() const {
    // Built from all requests, answered or not, in the order they were sent. For kBase +
    // "/v1/sync?x=1" the prefix and slash go first, then the part from '?', leaving "v1/sync".
    std::vector<std::string> out;
    for (const auto& r : http->requests()) {
      std::string path = r.url.substr(std::string(kBase).size() + 1);
      out.push_back(r.method + " " + path.substr(0, path.find('?')));
    }
    return out;
  }
  // First unanswered request that matches, or nullopt. With two equal calls open the earlier one
  // is found, so tests that reuse one FakeHttp should not leave requests open.
  std::optional<FakeHttp::Pending> pending(const std::string& call) const {
    for (const auto& p : http->pending()) {
      std::string path = p.request.url.substr(std::string(kBase).size() + 1);
      if (p.request.method + " " + path.substr(0, path.find('?')) == call) return p;
    }
    return std::nullopt;
  }
  // Completes the pending call and runs the loop; false when it is not pending.
  bool answer(const std::string& call, HttpResult result) {
    // Completing only queues the reply; running the loop delivers it, along with any request the
    // controller sends in response. A false result is why callers wrap this in ASSERT_TRUE: the
    // expected request was never sent or is already answered.
    std::optional<FakeHttp::Pending> p = pending(call);
    if (!p) return false;
    http->complete(p->transfer, std::move(result));
    loop.runUntilIdle();
    return true;
  }
  // Answers the pending post with the changes it carries as the merged document.
  bool answerEcho() {
    // Models a server that had nothing to add: the request body already has the {"doc":...} shape
    // of a reply.
    std::optional<FakeHttp::Pending> p = pending("POST v1/sync");
    return p && answer("POST v1/sync", reply(200, p->request.body));
  }

  // Members are built in this order and destroyed in reverse. The loop needs the clock, and the
  // callbacks given to http and web use the loop, so both must stay above them.
  DrovanelPlatform::VirtualClock clock;
  DrovanelPlatform::ManualLoop loop{clock};
  std::unique_ptr<FakeHttp> http = newHttp();
  DrovanelPlatform::MapSecretStore secrets;
  FakeWebAuthSession web{[this](std::function<void()> fn) { loop.post(std::move(fn)); }};
  drovanel_testing::TempDir dir;
  // The one lasting strong reference to the host. Resetting it is how tests make the host
  // disappear.
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
  std::vector<Field> told;
};

using Calls = std::vector<std::string>;

// Without a token the file belongs to nobody signed in, so it is removed whether or not it can be
// parsed, and none of its values are published. The sync calls afterwards must send nothing even
// when time passes.
TEST_F(SyncControllerTest, StartWithoutATokenRemovesTheLeftoverState) {
  drovanel_testing::write_file(file(), "not a sync state");
  EXPECT_EQ(make()->phase(), Phase::signedOut);
  // Nothing is set aside either.
  EXPECT_TRUE(fs::is_empty(dir.path()));
  withShadow().save(file());
  auto c = make();
  EXPECT_EQ(c->phase(), Phase::signedOut);
  EXPECT_FALSE(fs::exists(file()));
  EXPECT_EQ(c->email(), std::nullopt);
  EXPECT_EQ(c->provider(), std::nullopt);
  EXPECT_EQ(c->lastSyncMs(), std::nullopt);
  c->syncIfSignedIn();
  c->syncNow();
  loop.advance(std::chrono::seconds(10));
  EXPECT_EQ(calls(), Calls{});
}

// Email, provider and time come from sync.json alone. Creating a controller sends no request.
TEST_F(SyncControllerTest, StartWithATokenPublishesTheFile) {
  signedInBefore("tok", withShadow());
  auto c = make();
  EXPECT_EQ(c->phase(), Phase::signedIn);
  EXPECT_EQ(c->email(), "a@b.example");
  EXPECT_EQ(c->provider(), "google");
  EXPECT_EQ(c->lastSyncMs(), 1000);
  EXPECT_EQ(calls(), Calls{});
}

// A local change may normally end without a post when nothing differs, but with no shadow there is
// nothing to compare against, so the run has to fetch and then post.
TEST_F(SyncControllerTest, FirstRunFetchesThenPostsEvenWhenItMaySkip) {
  signedInBefore();
  host->local = keeping({"teh"});
  auto c = make();
  EXPECT_EQ(c->phase(), Phase::signedIn);
  EXPECT_EQ(c->email(), std::nullopt);
  c->localChanged();
  loop.advance(std::chrono::seconds(3));
  EXPECT_EQ(calls(), Calls{"GET v1/sync"});
  EXPECT_TRUE(c->busy());
  ASSERT_TRUE(answer("GET v1/sync", reply(200, R"({"doc":{"v":1,"words":{"force":{"abc":5}}}})")));
  EXPECT_EQ(calls(), (Calls{"GET v1/sync", "POST v1/sync"}));
  // Checks the last header, so the order in which the controller adds headers matters to this
  // test.
  EXPECT_EQ(pending("POST v1/sync")->request.headers.back(),
            (std::pair<std::string, std::string>("Content-Type", "application/json")));
  const std::string merged = R"({"doc":{"v":1,"words":{"force":{"abc":5},"keep":{"teh":9}}}})";
  ASSERT_TRUE(answer("POST v1/sync", reply(200, merged)));
  EXPECT_FALSE(c->busy());
  ASSERT_EQ(host->plans.size(), 1u);
  // "abc" is known from the server but missing locally, so the plan must tell the host to add it.
  EXPECT_EQ(host->plans[0].add.at("force"), std::vector<std::string>{"abc"});
  const std::int64_t now = static_cast<std::int64_t>(clock.now() * 1000);
  EXPECT_EQ(c->lastSyncMs(), now);
  std::optional<SyncFile> saved = SyncFile::load(file());
  ASSERT_TRUE(saved);
  // The shadow kept for the next run is the document from the post's reply in rounded form, not
  // the earlier fetch and not what was sent.
  EXPECT_EQ(saved->shadow, (*JSONValue::parse(merged))["doc"]->rounded());
  EXPECT_EQ(saved->last_sync_ms, now);
  // One notification when the run starts, one for the new time, one when it ends; the time is told
  // while the run still counts as busy.
  EXPECT_EQ(told, (std::vector<Field>{Field::busy, Field::lastSyncMs, Field::busy}));
}

// Each change restarts the three-second wait. With changes at 0 s and 2 s, nothing may be sent at
// 4.999 s and the run starts at 5 s; the first change's own deadline at 3 s must have lapsed.
TEST_F(SyncControllerTest, ChangesTwoSecondsApartGiveOneRunThreeSecondsAfterTheSecond) {
  signedInBefore("tok", withShadow());
  host->local = keeping({"teh"});
  auto c = make();
  c->localChanged();
  loop.advance(std::chrono::seconds(2));
  c->localChanged();
  loop.advance(std::chrono::milliseconds(2999));
  EXPECT_EQ(calls(), Calls{});
  loop.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(calls(), Calls{"POST v1/sync"});
  // Not manual: the failure shows nothing.
  ASSERT_TRUE(answer("POST v1/sync", HttpFailure::transport));
  EXPECT_EQ(c->message(), std::nullopt);
  // A failed automatic run is not retried by itself.
  loop.advance(std::chrono::seconds(10));
  EXPECT_EQ(calls(), Calls{"POST v1/sync"});
}

// A run after a local change compares the host's state with the shadow and stops early when they
// agree, leaving the last sync time alone. The periodic run posts regardless, because another
// device may have changed the server's document.
TEST_F(SyncControllerTest, WithAShadowAndNoChangeOnlyThePeriodicRunPosts) {
  signedInBefore("tok", withShadow());
  auto c = make();
  c->startPeriodic();
  // A second call must not add a second timer. If it did, its run would be asked for during the
  // first one and show up as another post after the echo.
  c->startPeriodic();
  c->localChanged();
  loop.advance(std::chrono::seconds(3));
  EXPECT_EQ(calls(), Calls{});
  EXPECT_EQ(c->lastSyncMs(), 1000);
  EXPECT_FALSE(c->busy());
  // 3 s have passed, so this reaches 899 s; the next second completes the 900 s period.
  loop.advance(std::chrono::seconds(896));
  EXPECT_EQ(calls(), Calls{});
  loop.advance(std::chrono::seconds(1));
  ASSERT_EQ(calls(), Calls{"POST v1/sync"});
  EXPECT_EQ(pending("POST v1/sync")->request.body, R"({"doc":{"v":1}})");
  ASSERT_TRUE(answerEcho());
  EXPECT_EQ(c->lastSyncMs(), static_cast<std::int64_t>(clock.now() * 1000));
  c->stopPeriodic();
  // Two full periods, to show that stopping holds.
  loop.advance(std::chrono::seconds(1800));
  EXPECT_EQ(calls(), Calls{"POST v1/sync"});
}

// A pending debounce or periodic timer must not keep the controller alive: dropping the last
// reference ends it, and its timers then do nothing.
TEST_F(SyncControllerTest, WhatWaitsOnTheClockHoldsTheControllerWeakly) {
  signedInBefore("tok", withShadow());
  host->local = keeping({"teh"});
  auto c = make();
  std::weak_ptr<SyncController> weak = c;
  c->localChanged();
  c->startPeriodic();
  c.reset();
  EXPECT_TRUE(weak.expired());
  loop.advance(std::chrono::seconds(1000));
  EXPECT_EQ(calls(), Calls{});

  // What syncIfSignedIn posts holds it until it has run.
  c = make();
  weak = c;
  c->syncIfSignedIn();
  c.reset();
  // No request has been answered and the loop has not run yet, so the queued task is the one thing
  // still holding the controller.
  EXPECT_FALSE(weak.expired());
  loop.runUntilIdle();
  EXPECT_EQ(calls(), Calls{"POST v1/sync"});
  ASSERT_TRUE(answerEcho());
  EXPECT_TRUE(weak.expired());
}

// While a reply is being applied, the host's report of a change is the controller's own doing and
// must not start another wait. The same call is ignored while signed out.
TEST_F(SyncControllerTest, LocalChangeIgnoredWhileSignedOutOrApplying) {
  {
    auto c = make();
    c->localChanged();
    loop.advance(std::chrono::seconds(10));
    EXPECT_EQ(calls(), Calls{});
  }
  signedInBefore("tok", withShadow());
  host->local = keeping({"teh"});
  auto c = make();
  c->localChanged();  // due at 3 s
  loop.advance(std::chrono::seconds(1));
  c->syncNow();
  // The host's own change while the reply is applied: a new word, and the
  // shell's report of it.
  host->onApply = [&] {
    host->local->words["keep"].insert("new");
    c->localChanged();
  };
  // "srv" is missing locally, so there is something to apply and the hook runs, at 1 s on the
  // clock.
  ASSERT_TRUE(
      answer("POST v1/sync", reply(200, R"({"doc":{"v":1,"words":{"keep":{"teh":9,"srv":9}}}})")));
  // The hook refers to the local c and would report another change on a later apply.
  host->onApply = nullptr;
  ASSERT_EQ(host->plans.size(), 1u);
  // The earlier debounce still runs at 3 s, and no other one was started.
  loop.advance(std::chrono::milliseconds(1999));
  // 1 s + 1.999 s = 2.999 s. Had the report during the apply restarted the wait, the run would
  // come at 4 s and the check at 3 s would fail.
  EXPECT_EQ(calls(), Calls{"POST v1/sync"});
  loop.advance(std::chrono::milliseconds(1));
  // This run does post, because "new" was added locally and is not in the shadow from the reply.
  EXPECT_EQ(calls(), (Calls{"POST v1/sync", "POST v1/sync"}));
  ASSERT_TRUE(answerEcho());
  loop.advance(std::chrono::seconds(10));
  EXPECT_EQ(calls().size(), 2u);
}

// Requests made during a run are merged into one follow-up. Four calls give two posts: the first
// run and one more, which starts as soon as the first is answered.
TEST_F(SyncControllerTest, RequestsDuringARunGiveOneNonManualRunAfterIt) {
  signedInBefore("tok", withShadow());
  host->local = keeping({"teh"});
  auto c = make();
  c->syncNow();
  c->syncNow();
  c->syncIfSignedIn();
  c->localChanged();
  // Long enough for the task of syncIfSignedIn and the debounce to fire while the first post is
  // still open.
  loop.advance(std::chrono::seconds(3));
  EXPECT_EQ(calls(), Calls{"POST v1/sync"});
  ASSERT_TRUE(answerEcho());
  EXPECT_EQ(calls(), (Calls{"POST v1/sync", "POST v1/sync"}));
  EXPECT_TRUE(c->busy());
  ASSERT_TRUE(answer("POST v1/sync", HttpFailure::transport));
  // The follow-up was asked for by syncNow among others, yet it counts as automatic, so its
  // failure shows no message.
  EXPECT_EQ(c->message(), std::nullopt);
  EXPECT_FALSE(c->busy());
  loop.advance(std::chrono::seconds(10));
  EXPECT_EQ(calls().size(), 2u);
}

// Signing out does not abort the open post; the controller stays busy until the reply comes, then
// discards it. Applying it would bring back words and a sync.json for an account that has been
// left.
TEST_F(SyncControllerTest, SignOutDuringAPostDropsTheReply) {
  // Whatever the server says to the sign-out.
  for (const HttpResult& logoutReply : {reply(200, "{}"), HttpResult(HttpFailure::transport)}) {
    http = newHttp();
    signedInBefore("tok", withShadow());
    host->local = keeping({"teh"});
    host->plans.clear();
    auto c = make();
    c->syncNow();
    bool signedOut = false;
    c->signOut([&] { signedOut = true; });
    ASSERT_TRUE(answer("POST v1/auth/logout", logoutReply));
    EXPECT_TRUE(signedOut);
    EXPECT_EQ(c->phase(), Phase::signedOut);
    EXPECT_TRUE(c->busy());
    ASSERT_TRUE(
        answer("POST v1/sync", reply(200, R"({"doc":{"v":1,"words":{"keep":{"srv":9}}}})")));
    EXPECT_FALSE(c->busy());
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_EQ(storedToken(), std::nullopt);
    EXPECT_TRUE(host->plans.empty());
    // The one read was for the post. A reply that is used leads to a second read, so a count of 1
    // shows that it was dropped before that step.
    EXPECT_EQ(host->reads, 1);
    host->reads = 0;
  }
}

// An automatic run normally hides its errors, but one that ends the session must say why, since
// the user sees the account vanish.
TEST_F(SyncControllerTest, PeriodicReplacedSignsOutWithItsMessage) {
  signedInBefore("tok", withShadow());
  auto c = make();
  c->startPeriodic();
  loop.advance(std::chrono::seconds(900));
  ASSERT_TRUE(answer("POST v1/sync", reply(401, R"({"code":"replaced"})")));
  EXPECT_EQ(c->phase(), Phase::signedOut);
  EXPECT_EQ(c->message(), kReplaced);
  EXPECT_EQ(storedToken(), std::nullopt);
  EXPECT_FALSE(fs::exists(file()));
  EXPECT_EQ(c->email(), std::nullopt);
  // The timer goes on and does nothing.
  loop.advance(std::chrono::seconds(1800));
  EXPECT_EQ(calls().size(), 1u);
}

// An unreadable state must never be sent as an empty one, which would look like every word had
// been deleted. Without a shadow the fetch still goes out and the run ends after it; with a shadow
// there is no request at all.
TEST_F(SyncControllerTest, NoLocalStateMakesNoPost) {
  for (bool shadow : {false, true}) {
    SCOPED_TRACE(shadow);
    http = newHttp();
    signedInBefore("tok", shadow ? std::optional(withShadow()) : SyncFile{});
    host->local = std::nullopt;
    auto c = make();
    c->syncNow();
    if (!shadow) {
      ASSERT_EQ(http->pending().size(), 1u);
      http->completeNext(reply(200, R"({"doc":{"v":1}})"));
    }
    loop.runUntilIdle();
    EXPECT_EQ(http->requests().size(), shadow ? 0u : 1u);
    EXPECT_EQ(c->message(), kNotNow);
    EXPECT_EQ(c->phase(), Phase::signedIn);
    EXPECT_FALSE(c->busy());
  }
}

// The controller holds the host weakly, so the reset really removes it. The run then ends without
// a request and without staying busy.
TEST_F(SyncControllerTest, RunWithoutAHostDoesNothing) {
  signedInBefore("tok", withShadow());
  auto c = make();
  host.reset();
  c->syncNow();
  loop.runUntilIdle();
  EXPECT_EQ(calls(), Calls{});
  EXPECT_FALSE(c->busy());
}

// Once a run has started it holds the host itself until it ends, so words that were read from a
// host are also applied to it. The weak pointer shows both halves: alive after the reset, gone
// after the reply.
TEST_F(SyncControllerTest, HostGoneDuringARunIsStillCalled) {
  signedInBefore("tok", withShadow());
  host->local = keeping({"teh"});
  bool applied = false;
  host->onApply = [&applied] { applied = true; };
  auto c = make();
  c->syncNow();
  std::weak_ptr<FakeHost> weak = host;
  host.reset();
  ASSERT_FALSE(weak.expired());
  ASSERT_TRUE(answer("POST v1/sync", reply(200, R"({"doc":{"v":1,"words":{"keep":{"x":9}}}})")));
  // The run held the host until it ended, and applied the words first.
  EXPECT_TRUE(applied);
  EXPECT_TRUE(weak.expired());
  EXPECT_NE(c->lastSyncMs(), 1000);
}

// One row per error that a run's requests can end in, for manual runs and
// for others (which show nothing new: the earlier message stays).
TEST_F(SyncControllerTest, ErrorsOfARun) {
  // Rows are run with manual true and false. Errors that end the session clear token and file;
  // after the others the token, the file's bytes, the last sync time and the email must be as
  // before.
  struct Case {
    const char* name;
    std::optional<HttpResult> result;  // nothing: the host cannot read its state
    const char* shown;
    bool signsOut;
  };
  const Case cases[] = {
      {"unauthorized", reply(401, R"({"error":"unauthorized"})"), kUnauthorized, true},
      {"replaced", reply(401, R"({"code":"replaced"})"), kReplaced, true},
      {"offline", HttpFailure::transport, kOffline, false},
      {"rateLimited", reply(429, "{}"), "잠시 후 다시 해 주세요", false},
      {"server", reply(500, R"({"error":"boom"})"), kNotNow, false},
      {"localRead", std::nullopt, kNotNow, false},
      {"notConfigured", reply(503, R"({"error":"provider not configured"})"),
       "로그인 준비 중이에요", false},
      {"badResponse", reply(200, "not json"), kSignInFailed, false},
      {"tooLarge", HttpFailure::tooLarge, kSignInFailed, false},
      {"cancelled", HttpFailure::cancelled, kNotNow, false},
  };
  for (const Case& k : cases) {
    for (bool manual : {true, false}) {
      SCOPED_TRACE(std::string(k.name) + (manual ? " manual" : " other"));
      http = newHttp();
      signedInBefore("tok", withShadow());
      // Taken before any run, so a byte-for-byte comparison at the end catches a failing run that
      // rewrites the file.
      const std::string before = drovanel_testing::read_file(file());
      host->local = keeping({"teh"});
      host->plans.clear();
      host->onRead = nullptr;
      auto c = make();
      // An earlier manual failure leaves a message that other runs keep.
      c->syncNow();
      http->completeNext(HttpFailure::transport);
      loop.runUntilIdle();
      ASSERT_EQ(c->message(), kOffline);

      if (!k.result) {
        // A run reads the host before posting and again after the reply. The hook's own counter
        // starts after the earlier failed run, so the second read of this run finds nothing: the
        // post succeeds and the local read is what fails.
        host->onRead = [this, reads = 0]() mutable {
          if (++reads == 2) host->local = std::nullopt;
        };
      }
      c->sync(manual, false);
      ASSERT_EQ(http->pending().size(), 1u);
      // The local-read row gets a valid reply, so its error can come only from the host.
      http->completeNext(k.result.value_or(reply(200, R"({"doc":{"v":1}})")));
      loop.runUntilIdle();
      host->local = keeping({"teh"});

      // Automatic runs leave the earlier offline text in place unless the error signs the user
      // out.
      const char* expected = manual || k.signsOut ? k.shown : kOffline;
      EXPECT_EQ(c->message(), expected);
      EXPECT_FALSE(c->busy());
      EXPECT_TRUE(host->plans.empty());
      if (k.signsOut) {
        EXPECT_EQ(c->phase(), Phase::signedOut);
        EXPECT_EQ(storedToken(), std::nullopt);
        EXPECT_FALSE(fs::exists(file()));
        EXPECT_EQ(c->lastSyncMs(), std::nullopt);
      } else {
        EXPECT_EQ(c->phase(), Phase::signedIn);
        EXPECT_EQ(storedToken(), "tok");
        EXPECT_EQ(drovanel_testing::read_file(file()), before);
        EXPECT_EQ(c->lastSyncMs(), 1000);
        EXPECT_EQ(c->email(), "a@b.example");
      }
    }
  }
}

// The callback's value says whether the account is gone, which is separate from being signed out:
// a 401 ends the session but reports false. Server and network failures keep the session, so the
// user can try again.
TEST_F(SyncControllerTest, DeletingAnAccount) {
  struct Case {
    HttpResult result;
    bool gone;
    const char* shown;
    bool signsOut;
  };
  const Case cases[] = {
      {reply(200, R"({"ok":true})"), true, "계정을 삭제했어요", true},
      {reply(401, "{}"), false, kUnauthorized, true},
      {reply(401, R"({"code":"replaced"})"), false, kReplaced, true},
      {reply(500, "{}"), false, "계정을 삭제하지 못했어요. 다시 해 주세요", false},
      {HttpFailure::transport, false, "계정을 삭제하지 못했어요. 다시 해 주세요", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.shown);
    http = newHttp();
    signedInBefore("tok", withShadow());
    auto c = make();
    std::optional<bool> gone;
    c->deleteAccount([&](bool g) { gone = g; });
    EXPECT_TRUE(c->busy());
    ASSERT_EQ(http->pending().size(), 1u);
    EXPECT_EQ(http->pending()[0].request.method, "DELETE");
    http->completeNext(k.result);
    loop.runUntilIdle();
    EXPECT_EQ(gone, k.gone);
    EXPECT_EQ(c->message(), k.shown);
    EXPECT_FALSE(c->busy());
    EXPECT_EQ(c->phase(), k.signsOut ? Phase::signedOut : Phase::signedIn);
    EXPECT_EQ(storedToken().has_value(), !k.signsOut);
    EXPECT_EQ(fs::exists(file()), !k.signsOut);
    EXPECT_EQ(c->email().has_value(), !k.signsOut);
  }
}

// With no token there is no account to delete, so the answer is true at once, before the loop
// runs, with no request and no message.
TEST_F(SyncControllerTest, DeletingWithoutATokenAsksNothing) {
  auto c = make();
  std::optional<bool> gone;
  c->deleteAccount([&](bool g) { gone = g; });
  EXPECT_EQ(gone, true);
  EXPECT_EQ(calls(), Calls{});
  EXPECT_EQ(c->message(), std::nullopt);
  EXPECT_FALSE(c->busy());
}

// Labels exist for exact lower-case names. An unknown or differently cased name is shown
// unchanged, and a missing one becomes an empty text.
TEST_F(SyncControllerTest, ProviderLabel) {
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {std::nullopt, ""},   {"apple", "Apple"}, {"google", "Google"},
      {"GOOGLE", "GOOGLE"}, {"kakao", "kakao"},
  };
  for (const auto& [provider, label] : cases) {
    signedInBefore("tok", SyncFile{.provider = provider});
    EXPECT_EQ(make()->providerLabel(), label);
  }
}

// --- Sign-in ---------------------------------------------------------------

// The value of name in the query of url.
std::string queryValue(const std::string& url, const std::string& name) {
  // Requires '?' or '&' before the name, so a longer name that ends the same way does not match.
  // For "x?state=ab&c=1", at is 1 and from is 1 + 1 + 6 = 8, giving "ab". For the last parameter
  // find returns npos and substr stops at the end of the string. Nothing is percent-decoded.
  const std::string key = name + "=";
  std::size_t at = url.find("?" + key);
  if (at == std::string::npos) at = url.find("&" + key);
  if (at == std::string::npos) return {};
  const std::size_t from = at + 1 + key.size();
  return url.substr(from, url.find('&', from) - from);
}

// Adds the stages of a sign-in as helpers to be called in order: toBrowser, then back or
// toAccount. A fatal assertion inside a helper leaves that helper alone, not the calling test.
class SyncControllerSignInTest : public SyncControllerTest {
 public:
  // signIn up to the open browser.
  void toBrowser(SyncController& c, const std::string& provider = "google") {
    // The controller first requests the start address itself. A 400 reply counts as a provider
    // that is ready, and the browser opens; a 503 saying it is not configured ends the sign-in
    // instead.
    c.signIn(provider, 7);
    ASSERT_EQ(c.phase(), Phase::signingIn);
    ASSERT_TRUE(answer("GET v1/auth/" + provider + "/start", reply(400, "{}")));
    ASSERT_TRUE(web.open());
  }
  // Reads the state from the latest browser start, so the browser must have been opened before.
  std::string state() const { return queryValue(web.starts().back().url, "state"); }
  // The browser returns with a code for the state that was sent.
  void back(const std::string& query) {
    web.finish(std::string("drovanel://auth?") + query);
    loop.runUntilIdle();
  }
  void backWithCode() { back("code=c1&state=" + state()); }
  // From the open browser to the account request.
  void toAccount(SyncController& c, const std::string& token = "new") {
    // Ends with the token accepted and the account request open, which is the point where tests
    // make the two race.
    backWithCode();
    ASSERT_TRUE(answer("POST v1/auth/token", reply(200, R"({"token":")" + token + R"("})")));
    ASSERT_TRUE(pending("GET v1/me"));
  }
};

// The full path: probe, browser, exchange, account, first sync. The token is stored before the
// account is known, while the phase still says signing in.
TEST_F(SyncControllerSignInTest, SignsInAndRunsAFirstManualSync) {
  host->local = keeping({"teh"});
  auto c = make();
  toBrowser(*c);
  const FakeWebAuthSession::Start& start = web.starts().back();
  EXPECT_EQ(start.callbackScheme, "drovanel");
  ASSERT_TRUE(start.anchor);
  // The number passed to signIn reaches the browser session as its anchor.
  EXPECT_EQ(start.anchor->presentationAnchor(), 7u);
  EXPECT_TRUE(start.url.starts_with(std::string(kBase) + "/v1/auth/google/start?"));
  EXPECT_EQ(state().size(), 32u);
  backWithCode();
  std::optional<FakeHttp::Pending> exchange = pending("POST v1/auth/token");
  ASSERT_TRUE(exchange);
  std::optional<JSONValue> body = JSONValue::parse(exchange->request.body);
  ASSERT_TRUE(body);
  EXPECT_EQ(*(*body)["code"], JSONValue("c1"));
  // PKCE ties the two requests together: the challenge derived from the verifier in the exchange
  // must equal the one sent through the browser.
  EXPECT_EQ(PKCE(*(*body)["code_verifier"]->string()).challenge,
            queryValue(start.url, "code_challenge"));
  ASSERT_TRUE(answer("POST v1/auth/token", reply(200, R"({"token":"new"})")));
  EXPECT_EQ(storedToken(), "new");
  EXPECT_EQ(c->phase(), Phase::signingIn);
  ASSERT_TRUE(answer("GET v1/me", reply(200, R"({"email":"a@b.example","provider":"apple"})")));
  EXPECT_EQ(c->phase(), Phase::signedIn);
  EXPECT_EQ(c->email(), "a@b.example");
  // Sign-in was started with "google"; the provider named in the account reply wins.
  EXPECT_EQ(c->provider(), "apple");
  // Neither shadow nor sync time is in the file yet, which is why the first run begins with a
  // fetch.
  EXPECT_EQ(drovanel_testing::read_file(file()), R"({"email":"a@b.example","provider":"apple"})");
  EXPECT_TRUE(c->busy());
  ASSERT_TRUE(answer("GET v1/sync", reply(200, R"({"doc":{"v":1}})")));
  ASSERT_TRUE(answerEcho());
  EXPECT_TRUE(SyncFile::load(file())->shadow);
  EXPECT_EQ(c->message(), std::nullopt);
  EXPECT_FALSE(web.open());
}

// A second signIn must not open another browser or send another probe. The count of one request is
// the first controller's probe and stays the same for both controllers, which share http.
TEST_F(SyncControllerSignInTest, IgnoredWhileSigningInOrSignedIn) {
  auto c = make();
  toBrowser(*c);
  c->signIn("apple", 7);
  EXPECT_EQ(web.starts().size(), 1u);
  EXPECT_EQ(calls().size(), 1u);

  signedInBefore("tok", withShadow());
  auto signedIn = make();
  signedIn->signIn("google", 7);
  EXPECT_EQ(signedIn->phase(), Phase::signedIn);
  EXPECT_EQ(calls().size(), 1u);
}

TEST_F(SyncControllerSignInTest, FailuresReturnToSignedOutWithTheirMessage) {
  // Each row drives the flow to one point of failure. All must end signed out, with no file, no
  // token, no open browser and no account request.
  struct Case {
    const char* name;
    std::function<void(SyncControllerSignInTest&, SyncController&)> drive;
    const char* shown;
  };
  const Case cases[] = {
      {"cancel control",
       [](auto& t, SyncController& c) {
         t.toBrowser(c);
         c.cancelSignIn();
         t.loop.runUntilIdle();
       },
       kSignInFailed},
      {"timed out or closed",
       [](auto& t, SyncController& c) {
         t.toBrowser(c);
         t.web.finish(WebAuthSession::Error{WebAuthSession::canceledLogin});
         t.loop.runUntilIdle();
       },
       kSignInFailed},
      {"browser failed",
       [](auto& t, SyncController& c) {
         t.toBrowser(c);
         t.web.finish(WebAuthSession::Error{WebAuthSession::browserFailed});
         t.loop.runUntilIdle();
       },
       kOffline},
      {"browser cannot start",
       [](auto& t, SyncController& c) {
         // The probe succeeds but the session refuses to start, so the flow must end without
         // waiting for a browser callback.
         t.web.startSucceeds = false;
         c.signIn("google", 7);
         t.answer("GET v1/auth/google/start", reply(400, "{}"));
       },
       kSignInFailed},
      {"not configured",
       [](auto& t, SyncController& c) {
         c.signIn("google", 7);
         t.answer("GET v1/auth/google/start", reply(503, R"({"error":"provider not configured"})"));
       },
       "로그인 준비 중이에요"},
      {"probe offline",
       [](auto& t, SyncController& c) {
         c.signIn("google", 7);
         t.answer("GET v1/auth/google/start", HttpFailure::transport);
       },
       kOffline},
      {"wrong state",
       [](auto& t, SyncController& c) {
         t.toBrowser(c);
         // The state does not match the one sent, so the code must not be exchanged.
         t.back("code=c1&state=other");
       },
       kSignInFailed},
      {"access denied",
       [](auto& t, SyncController& c) {
         t.toBrowser(c);
         t.back("error=access_denied&state=" + t.state());
       },
       kSignInFailed},
      {"exchange refused",
       [](auto& t, SyncController& c) {
         t.toBrowser(c);
         t.backWithCode();
         t.answer("POST v1/auth/token", reply(429, "{}"));
       },
       "잠시 후 다시 해 주세요"},
      {"keychain refuses the token",
       [](auto& t, SyncController& c) {
         t.toBrowser(c);
         // Switched off after the browser opens: the server grants a token that cannot be stored,
         // and the sign-in must fail instead of continuing with a token that would be lost.
         t.secrets.available = false;
         t.backWithCode();
         t.answer("POST v1/auth/token", reply(200, R"({"token":"new"})"));
       },
       kSignInFailed},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    http = newHttp();
    secrets.available = true;
    web.startSucceeds = true;
    auto c = make();
    k.drive(*this, *c);
    EXPECT_EQ(c->phase(), Phase::signedOut);
    EXPECT_EQ(c->message(), k.shown);
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_EQ(pending("GET v1/me"), std::nullopt);
    EXPECT_FALSE(web.open());
    // The store has to be on again for the read below to show what it holds.
    secrets.available = true;
    EXPECT_EQ(storedToken(), std::nullopt);
  }
}

// Account details are optional: a failing request still ends signed in, without an email. When no
// provider is named, the one chosen at signIn is used and written to the file.
TEST_F(SyncControllerSignInTest, AccountDetailsFailingOrWithoutProvider) {
  struct Case {
    HttpResult me;
    std::optional<std::string> email;
    std::string file;
  };
  const Case cases[] = {
      {reply(500, "{}"), std::nullopt, R"({"provider":"google"})"},
      {HttpFailure::transport, std::nullopt, R"({"provider":"google"})"},
      {reply(200, R"({"email":"a@b.example"})"), "a@b.example",
       R"({"email":"a@b.example","provider":"google"})"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    // The previous row left its token behind. With it make() would start signed in and signIn
    // would be ignored.
    secrets.remove(kService, "session");
    auto c = make();
    toBrowser(*c);
    toAccount(*c);
    ASSERT_TRUE(answer("GET v1/me", k.me));
    EXPECT_EQ(c->phase(), Phase::signedIn);
    EXPECT_EQ(c->email(), k.email);
    EXPECT_EQ(c->provider(), "google");
    EXPECT_EQ(c->lastSyncMs(), std::nullopt);
    EXPECT_EQ(drovanel_testing::read_file(file()), k.file);
    // The first run's fetch is under way.
    ASSERT_TRUE(answer("GET v1/sync", HttpFailure::transport));
  }
}

// The file is written after make(), because a start without a token would remove it. If its shadow
// survived the sign-in, the new account's first run would post against another account's document
// instead of fetching.
TEST_F(SyncControllerSignInTest, LeftoverStateIsDroppedAndTheFirstRunFetches) {
  auto c = make();
  // A sync.json of an earlier account that could not be removed.
  withShadow().save(file());
  toBrowser(*c);
  toAccount(*c);
  ASSERT_TRUE(answer("GET v1/me", reply(200, R"({"email":"new@b.example"})")));
  EXPECT_EQ(SyncFile::load(file())->shadow, std::nullopt);
  EXPECT_TRUE(pending("GET v1/sync"));
}

// A failed first sync does not undo the sign-in. Its message is shown because that first run
// counts as manual.
TEST_F(SyncControllerSignInTest, FailingFirstRunStaysSignedIn) {
  auto c = make();
  toBrowser(*c);
  toAccount(*c);
  ASSERT_TRUE(answer("GET v1/me", reply(200, R"({"email":"a@b.example"})")));
  ASSERT_TRUE(answer("GET v1/sync", reply(500, "{}")));
  EXPECT_EQ(c->phase(), Phase::signedIn);
  EXPECT_EQ(c->message(), kNotNow);
  EXPECT_EQ(storedToken(), "new");
}

TEST_F(SyncControllerSignInTest, SignOutDuringTheFlow) {
  // Before the token: a failing sign-in leaves the phase alone, one that
  // succeeds ends signed in.
  for (bool succeeds : {false, true}) {
    SCOPED_TRACE(succeeds);
    auto c = make();
    toBrowser(*c);
    // No token has been stored at this point, and the browser session stays open, so its result
    // still arrives and decides how the flow ends.
    c->signOut();
    EXPECT_EQ(c->phase(), Phase::signedOut);
    if (!succeeds) {
      back("code=c1&state=other");
      EXPECT_EQ(c->phase(), Phase::signedOut);
      EXPECT_EQ(c->message(), kSignInFailed);
      continue;
    }
    toAccount(*c);
    ASSERT_TRUE(answer("GET v1/me", reply(200, "{}")));
    EXPECT_EQ(c->phase(), Phase::signedIn);
    EXPECT_EQ(storedToken(), "new");
    // Ends the first run, so the sign-out that follows leaves no work for the fixture.
    ASSERT_TRUE(answer("GET v1/sync", HttpFailure::transport));
    c->signOut();
    ASSERT_TRUE(answer("POST v1/auth/logout", reply(200, "{}")));
  }
}

// Here the token is already stored, so sign-out tells the server and removes it. The account reply
// arrives later and must not bring the phase, file or email back.
TEST_F(SyncControllerSignInTest, SignOutWhileTheAccountIsReadStaysSignedOut) {
  auto c = make();
  toBrowser(*c);
  toAccount(*c);
  c->signOut();
  ASSERT_TRUE(answer("POST v1/auth/logout", reply(200, "{}")));
  ASSERT_TRUE(answer("GET v1/me", reply(200, R"({"email":"a@b.example"})")));
  EXPECT_EQ(c->phase(), Phase::signedOut);
  EXPECT_EQ(storedToken(), std::nullopt);
  EXPECT_FALSE(fs::exists(file()));
  EXPECT_EQ(c->email(), std::nullopt);
}

// A run of the old token that fails with 401 after the user signed out and
// in again must leave the new sign-in alone.
TEST_F(SyncControllerSignInTest, StaleTokenFailureEndsTheRunQuietly) {
  for (const char* failure : {R"({"error":"unauthorized"})", R"({"code":"replaced"})"}) {
    SCOPED_TRACE(failure);
    http = newHttp();
    signedInBefore("old", withShadow());
    host->local = keeping({"teh"});
    auto c = make();
    c->syncNow();
    // Copied while it is the open post, so this exact transfer can be completed after the new
    // sign-in.
    const FakeHttp::Pending oldPost = *pending("POST v1/sync");
    c->signOut();
    ASSERT_TRUE(answer("POST v1/auth/logout", reply(200, "{}")));
    toBrowser(*c);
    toAccount(*c, "new");
    ASSERT_TRUE(answer("GET v1/me", reply(200, R"({"email":"a@b.example"})")));
    ASSERT_EQ(c->phase(), Phase::signedIn);
    // The new sign-in's first run is asked for while the old one runs.
    EXPECT_EQ(pending("GET v1/sync"), std::nullopt);
    http->complete(oldPost.transfer, reply(401, failure));
    loop.runUntilIdle();
    EXPECT_EQ(c->phase(), Phase::signedIn);
    EXPECT_EQ(storedToken(), "new");
    EXPECT_TRUE(fs::exists(file()));
    EXPECT_EQ(c->message(), std::nullopt);
    EXPECT_EQ(c->email(), "a@b.example");
    // A quiet end starts nothing; the next run goes with the new token.
    EXPECT_TRUE(http->pending().empty());
    c->syncNow();
    std::optional<FakeHttp::Pending> fetch = pending("GET v1/sync");
    ASSERT_TRUE(fetch);
    // For a request without a body the authorization header is the last one. The fetch, not a
    // post, shows that the old shadow is gone.
    EXPECT_EQ(fetch->request.headers.back(),
              (std::pair<std::string, std::string>("Authorization", "Bearer new")));
    ASSERT_TRUE(answer("GET v1/sync", HttpFailure::transport));
  }
}

// --- Relative time ---------------------------------------------------------

class ScopedZone {
 public:
  // Changes the zone of the whole process until the end of the scope. The old value is copied into
  // a string because setenv may invalidate the pointer from getenv, and tzset makes the C time
  // functions take up the change.
  explicit ScopedZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~ScopedZone() {
    // An unset TZ and an empty one mean different things, so an unset one is removed again and not
    // set to "".
    if (old_) {
      ::setenv("TZ", old_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

// Seconds since the epoch of a local time in the current zone.
double localTime(int y, int mon, int d, int h, int min) {
  // Depends on the zone in force, so a ScopedZone has to exist first. tm counts years from 1900
  // and months from 0: January 2026 is 126 and 0. With tm_isdst at -1, mktime works out itself
  // whether daylight saving applies.
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = mon - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = min;
  t.tm_isdst = -1;
  return static_cast<double>(std::mktime(&t));
}

// Converts to the milliseconds that ago() takes for the date; now is passed in seconds.
std::int64_t msOf(double seconds) { return static_cast<std::int64_t>(seconds * 1000); }

TEST(SyncControllerAgo, RelativeTexts) {
  EXPECT_EQ(SyncController::ago(std::nullopt, 1e9), "아직 안 했어요");
  // POSIX zone strings count hours west of Greenwich, so KST-9 is nine hours ahead of UTC and
  // <-0330>3:30 is behind it. The same texts are expected in each zone; an answer built in UTC
  // would fail, as 08:30 on the 15th in KST is 23:30 on the 14th in UTC.
  for (const char* zone : {"UTC0", "KST-9", "EST5EDT,M3.2.0,M11.1.0", "<-0330>3:30"}) {
    SCOPED_TRACE(zone);
    ScopedZone tz(zone);
    const double now = localTime(2026, 1, 15, 10, 30);
    // Rows sit on the edges: 59.4 s is still "now" while 59.5 s counts as a minute, 3599 s gives
    // 59 whole minutes, and a time in the future reads as "now". Later times switch to the clock
    // time, then to yesterday, then to a date without a year.
    const std::pair<double, std::string> cases[] = {
        {now - 59.4, "방금"},
        {now - 59.5, "1분 전"},
        {now - 600, "10분 전"},
        {now - 3599, "59분 전"},
        {now + 10, "방금"},
        {now - 7200, "08:30"},
        {localTime(2026, 1, 15, 0, 0), "00:00"},
        {localTime(2026, 1, 14, 22, 5), "어제 22:05"},
        {localTime(2026, 1, 14, 0, 0), "어제 00:00"},
        {localTime(2026, 1, 13, 23, 59), "1월 13일 23:59"},
        {localTime(2025, 12, 3, 9, 7), "12월 3일 09:07"},
    };
    for (const auto& [date, text] : cases) EXPECT_EQ(SyncController::ago(msOf(date), now), text);
  }
}

// Elapsed hours cannot decide this: 22 hours back is today late in the day, while 23 hours back is
// already yesterday early in the day.
TEST(SyncControllerAgo, YesterdayIsTheCalendarDayBefore) {
  ScopedZone tz("KST-9");
  // Early in the day: 23 h back is yesterday, 25 h back the day before.
  const double now = localTime(2026, 1, 15, 0, 30);
  EXPECT_EQ(SyncController::ago(msOf(localTime(2026, 1, 14, 1, 30)), now), "어제 01:30");
  EXPECT_EQ(SyncController::ago(msOf(localTime(2026, 1, 13, 23, 30)), now), "1월 13일 23:30");
  // Late in the day: 22 h back is the same day.
  const double late = localTime(2026, 1, 15, 23, 30);
  EXPECT_EQ(SyncController::ago(msOf(localTime(2026, 1, 15, 1, 30)), late), "01:30");
  // Month and year boundaries.
  const double newYear = localTime(2026, 1, 1, 8, 0);
  EXPECT_EQ(SyncController::ago(msOf(localTime(2025, 12, 31, 20, 0)), newYear), "어제 20:00");
}

TEST(SyncControllerAgo, DayAfterTheClocksGoForward) {
  // 8 March 2026 has 23 hours here; 24 h before 00:30 on the 9th is the 7th.
  ScopedZone tz("EST5EDT,M3.2.0,M11.1.0");
  // Subtracting 86400 s from now lands at 23:30 on the 7th, so yesterday has to be found by
  // calendar date. 00:10 on the 8th is 23 h 20 min back and still yesterday.
  const double now = localTime(2026, 3, 9, 0, 30);
  EXPECT_EQ(SyncController::ago(msOf(localTime(2026, 3, 8, 22, 0)), now), "어제 22:00");
  EXPECT_EQ(SyncController::ago(msOf(localTime(2026, 3, 8, 0, 10)), now), "어제 00:10");
  EXPECT_EQ(SyncController::ago(msOf(localTime(2026, 3, 7, 23, 50)), now), "3월 7일 23:50");
}

TEST(SyncControllerAgo, MillisecondsAtTheLimits) {
  ScopedZone tz("UTC0");
  const double now = 1767225600.0;
  // The largest value lies in the future and reads as "now", like any later time.
  EXPECT_EQ(SyncController::ago(std::numeric_limits<std::int64_t>::max(), now), "방금");
  // The distance from now to the smallest value does not fit in 64-bit milliseconds, so the
  // calculation must not overflow there. The test asks just for a month and a day in the text, not
  // for an exact date.
  const std::string oldest = SyncController::ago(std::numeric_limits<std::int64_t>::min(), now);
  EXPECT_NE(oldest.find("월 "), std::string::npos) << oldest;
  EXPECT_NE(oldest.find("일 "), std::string::npos) << oldest;
}

}  // namespace
}  // namespace DrovanelKit

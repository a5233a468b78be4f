/*
 * Runs the account card in a headless window, with the HTTP and web sign-in ends replaced by ones
 * the test answers by hand. The fixture keeps the sync controller and has the card built from it
 * on every build; a test presses a control by its text or id, lets the loop settle, completes a
 * pending request and reads the outcome from the layout tree, the controller's phase and the list
 * of calls. Nothing is answered by itself, so a busy state lasts until the test ends it. The
 * subtitle and button tests need no controller state shared between steps and make a fresh host
 * for each case.
 */
#include "AccountCard.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "SettingsWorld.h"
#include "design/Tokens.h"

namespace Drovanel {
namespace {

using DrovanelKit::SyncController;
using DrovanelKit::SyncFile;
using DrovanelPlatform::HttpFailure;
using DrovanelPlatform::HttpReply;
using DrovanelUI::Appearance;
using DrovanelUI::BuildContext;
using Phase = SyncController::Phase;
using Calls = std::vector<std::string>;

// An arbitrary handle; the sign-in test expects to find this same value in the anchor that the web
// session was started with.
constexpr DrovanelKit::AuthAnchor::Window kWindow = 0x2a00007;

SyncFile state(std::optional<std::string> email, std::optional<std::int64_t> lastSyncMs) {
  return SyncFile{.email = std::move(email), .provider = "google", .last_sync_ms = lastSyncMs};
}

class AccountCardTest : public ::testing::Test {
 public:
  // The controller goes into the member first, because the builder reads sync through this each
  // time it runs. A window of nullopt stands for a card that has no window to sign in from.
  void show(std::shared_ptr<SyncController> s,
            std::optional<DrovanelKit::AuthAnchor::Window> window = kWindow) {
    sync = std::move(s);
    w.show([this, window](BuildContext& ctx) {
      return AccountCard(sync, [window] { return window; }).body(ctx);
    });
  }
  const LayoutTree& tree() { return w.host->tree(); }
  bool shown(std::string_view text) { return tree().findText(text) >= 0; }
  // Whether the control around the text, or with the id, takes presses.
  bool enabled(std::string_view idOrText) {
    const LayoutTree& t = tree();
    // An id wins over a shown text of the same spelling. An id passed here must have a control
    // beneath it, since that control is read at once; a text is looked up from the inside outwards
    // instead.
    const int id = t.findId(idOrText);
    if (id >= 0) return controlUnder(t, id)->enabled;
    const int c = around(t, t.findText(idOrText), NodeKind::control);
    return c >= 0 && t[std::size_t(c)].node->as<DrovanelUI::node::Control>().enabled;
  }
  // Text with no opacity node around it counts as 1, so a card may leave full-strength buttons
  // unwrapped and still pass.
  double opacityAround(std::string_view text) {
    const LayoutTree& t = tree();
    const int o = around(t, t.findText(text), NodeKind::opacity);
    return o < 0 ? 1 : t[std::size_t(o)].node->as<DrovanelUI::node::Opacity>().value;
  }
  // Completes the first pending request whose method and path equal call, then settles so that the
  // card has taken in the result. A request for kBase + "/v1/sync?x=1" matches "GET v1/sync".
  // False means that no request matched and that all are still pending, which is why the tests
  // assert on it.
  bool answer(const std::string& call, DrovanelPlatform::HttpResult result) {
    for (const auto& p : w.http->pending()) {
      // The 1 skips the slash after the base. Without a query, find gives npos and substr keeps
      // the whole path.
      std::string path = p.request.url.substr(std::string(SettingsWorld::kBase).size() + 1);
      if (p.request.method + " " + path.substr(0, path.find('?')) != call) continue;
      // The result is moved away here, so the loop has to end with this request; returning also
      // avoids walking on through a pending list that the completion may have changed.
      w.http->complete(p.transfer, std::move(result));
      w.host->settle();
      return true;
    }
    return false;
  }
  double now() const { return w.host->loop().clock().now(); }

  SettingsWorld w;
  std::shared_ptr<SyncController> sync;
};

TEST_F(AccountCardTest, SignedOutSigningInAndAFailedAttemptsMessage) {
  show(w.makeSync(false));
  EXPECT_TRUE(shown("로그인하면 단어·설정·키보드 배열을 기기끼리 맞춰요"));
  for (const char* b : {"Apple로 계속하기", "Google로 계속하기"}) {
    EXPECT_TRUE(enabled(b)) << b;
    EXPECT_EQ(opacityAround(b), 1) << b;
  }
  EXPECT_FALSE(shown("지금 동기화"));

  // The press only starts a task; the sign-in begins on the loop's next turn.
  const DrovanelUI::Point google = w.host->centreOf("Google로 계속하기");
  // Separate pointer events instead of clickAt, so that the phase can be read between the press
  // and the loop turn that settle runs.
  w.host->host().pointerDown(google);
  w.host->host().pointerUp(google);
  EXPECT_EQ(sync->phase(), Phase::signedOut);
  w.host->settle();
  EXPECT_EQ(sync->phase(), Phase::signingIn);
  EXPECT_EQ(w.calls(), Calls{"GET v1/auth/google/start"});
  for (const char* b : {"Apple로 계속하기", "Google로 계속하기"}) {
    EXPECT_FALSE(enabled(b)) << b;
    EXPECT_EQ(opacityAround(b), 0.6) << b;
  }
  // Pressing again while busy starts nothing.
  w.host->clickAt(w.host->centreOf("Apple로 계속하기"));
  EXPECT_EQ(w.calls().size(), 1u);

  // The browser opens on the card's window.
  ASSERT_TRUE(answer("GET v1/auth/google/start", HttpReply{400, ""}));
  ASSERT_EQ(w.web->starts().size(), 1u);
  EXPECT_EQ(w.web->starts()[0].anchor->presentationAnchor(), kWindow);
  // The attempt fails here by a cancelled login, which has to bring the phase back to signedOut
  // and leave a message behind.
  w.web->finish(
      DrovanelPlatform::WebAuthSession::Error{DrovanelPlatform::WebAuthSession::canceledLogin});
  w.host->settle();
  EXPECT_EQ(sync->phase(), Phase::signedOut);
  ASSERT_TRUE(sync->message());
  // The message stays under the enabled buttons.
  EXPECT_TRUE(shown(*sync->message()));
  EXPECT_TRUE(enabled("Apple로 계속하기"));
  const LayoutTree& t = tree();
  EXPECT_GT(t[std::size_t(t.findText(*sync->message()))].frame.y,
            t[std::size_t(t.findText("Google로 계속하기"))].frame.y);
}

// The button can be pressed, but with no window the press changes no phase, sets no message and
// sends no request.
TEST_F(AccountCardTest, WithoutAWindowASignInDoesNothing) {
  show(w.makeSync(false), std::nullopt);
  w.host->clickAt(w.host->centreOf("Apple로 계속하기"));
  EXPECT_EQ(sync->phase(), Phase::signedOut);
  EXPECT_EQ(sync->message(), std::nullopt);
  EXPECT_EQ(w.calls(), Calls{});
}

TEST_F(AccountCardTest, SignedInRowsFollowBusyAndMessage) {
  // With neither an e-mail nor a last sync, the card falls back to its general signed-in title and
  // to the "not yet" wording, while the provider still names the service.
  show(w.makeSync(true, state(std::nullopt, std::nullopt)));
  // No e-mail known.
  EXPECT_TRUE(shown("로그인됨"));
  EXPECT_TRUE(shown("Google로 로그인"));
  EXPECT_TRUE(shown("마지막 아직 안 했어요"));
  EXPECT_TRUE(enabled("AccountCard.sync"));
  EXPECT_TRUE(enabled("AccountCard.delete"));
  EXPECT_FALSE(shown("Apple로 계속하기"));
  // The chevron is the row's last text, so comparing the last one is enough. The lambda asks for
  // the tree again on each call and therefore stays right after a rebuild.
  const auto chevronShown = [&] {
    return textsUnder(tree(), tree().findId("AccountCard.sync")).back() ==
           Lucide::chevronRight.glyph();
  };
  EXPECT_TRUE(chevronShown());

  // Pressing "지금 동기화" starts a run on the next turn.
  const DrovanelUI::Point row = w.host->centreOf("AccountCard.sync");
  w.host->host().pointerDown(row);
  w.host->host().pointerUp(row);
  EXPECT_EQ(w.calls(), Calls{});
  w.host->settle();
  EXPECT_EQ(w.calls(), Calls{"GET v1/sync"});
  // The GET stays unanswered from here to the answer call below, which keeps the controller busy
  // through all the checks in between.
  ASSERT_TRUE(sync->busy());
  EXPECT_TRUE(shown("맞추는 중…"));
  EXPECT_FALSE(chevronShown());
  EXPECT_FALSE(enabled("AccountCard.sync"));
  EXPECT_FALSE(enabled("AccountCard.delete"));
  // Signing out is the one action of the three that a running sync does not block.
  EXPECT_TRUE(enabled("AccountCard.signOut"));
  w.host->clickAt(w.host->centreOf("AccountCard.sync"));
  w.host->clickAt(w.host->centreOf("AccountCard.delete"));
  EXPECT_EQ(w.calls(), Calls{"GET v1/sync"});
  // The press on the disabled delete row must not even open the question.
  EXPECT_FALSE(shown("계정을 삭제할까요?"));

  // A failed run leaves its message under the rows.
  ASSERT_TRUE(answer("GET v1/sync", HttpFailure::transport));
  EXPECT_FALSE(sync->busy());
  ASSERT_TRUE(sync->message());
  const LayoutTree& t = tree();
  const int note = t.findText(*sync->message());
  ASSERT_GE(note, 0);
  EXPECT_GT(t[std::size_t(note)].frame.y, t[std::size_t(t.findText("계정 삭제"))].frame.y);
  EXPECT_TRUE(chevronShown());
}

// Each case gets a world of its own, with the last sync placed at a distance from the virtual
// clock's start time.
TEST(AccountCardSubtitleTest, SyncSubtitleIsLastFollowedByAgo) {
  const double nowS = DrovanelPlatform::VirtualClock::kStartWall;
  // Turns an age in seconds into a wall time in milliseconds: ms(20) is (start - 20) * 1000.
  const auto ms = [nowS](double secondsAgo) { return std::int64_t((nowS - secondsAgo) * 1000); };
  struct Case {
    std::optional<std::int64_t> last;
    // Where this is empty, for the ages in hours and days, the expected text is made with
    // SyncController::ago. Those cases check that the card hands over the right time, not how ago
    // words it.
    std::optional<std::string> literal;
  } cases[] = {
      {std::nullopt, "마지막 아직 안 했어요"}, {ms(20), "마지막 방금"},
      {ms(5 * 60), "마지막 5분 전"},           {ms(3 * 3600), std::nullopt},
      {ms(26 * 3600), std::nullopt},           {ms(40 * 86400), std::nullopt},
  };
  for (const Case& c : cases) {
    SettingsWorld world;
    auto s = world.makeSync(true, state("a@b.example", c.last));
    // An empty window function will do, since nothing here presses a sign-in button.
    world.show([&](BuildContext& ctx) { return AccountCard(s, {}).body(ctx); });
    const std::string expected = c.literal.value_or(
        "마지막 " + SyncController::ago(c.last, world.host->loop().clock().now()));
    SCOPED_TRACE(expected);
    EXPECT_GE(world.host->tree().findText(expected), 0);
    EXPECT_GE(world.host->tree().findText("a@b.example"), 0);
  }
}

TEST_F(AccountCardTest, CancelDeletesNothingAndDeleteStartsTheDeletion) {
  show(w.makeSync(true, state("a@b.example", std::nullopt)));
  w.host->clickAt(w.host->centreOf("AccountCard.delete"));
  ASSERT_TRUE(shown("계정을 삭제할까요?"));
  EXPECT_TRUE(shown("서버에 맞춰 둔 단어·설정이 모두 지워져요. 이 컴퓨터의 데이터는 그대로예요."));
  w.host->clickAt(w.host->centreOf("취소"));
  EXPECT_FALSE(shown("계정을 삭제할까요?"));
  // Cancelling has sent nothing, so the single DELETE expected further down can only come from the
  // second round.
  EXPECT_EQ(w.calls(), Calls{});
  EXPECT_EQ(sync->phase(), Phase::signedIn);

  w.host->clickAt(w.host->centreOf("AccountCard.delete"));
  w.host->clickAt(w.host->centreOf("삭제"));
  EXPECT_FALSE(shown("계정을 삭제할까요?"));
  EXPECT_EQ(w.calls(), Calls{"DELETE v1/account"});
  // The card turns to its signed-out form only once the server has answered; the controller's
  // deleted text then shows with the sign-in buttons.
  ASSERT_TRUE(answer("DELETE v1/account", HttpReply{200, "{}"}));
  EXPECT_EQ(sync->phase(), Phase::signedOut);
  EXPECT_TRUE(shown("Apple로 계속하기"));
  EXPECT_TRUE(shown(SyncController::deleted));
}

TEST_F(AccountCardTest, SignOutStaysPressableAndEndsSignedOut) {
  show(w.makeSync(true, state("a@b.example", std::nullopt)));
  // Every request that signing out leaves pending is failed by the loop below, and the card must
  // end signed out all the same: an unreachable server cannot keep the user signed in.
  w.host->clickAt(w.host->centreOf("AccountCard.signOut"));
  while (!w.http->pending().empty()) w.http->completeNext(HttpFailure::transport);
  w.host->settle();
  EXPECT_EQ(sync->phase(), Phase::signedOut);
  EXPECT_TRUE(shown("Google로 계속하기"));
}

TEST_F(AccountCardTest, ACardNoLongerShownStopsListening) {
  show(w.makeSync(false));
  w.show([](BuildContext&) { return DrovanelUI::text("다른 탭"); });
  // Read after the swap, because showing the other view causes builds of its own.
  const int builds = w.host->host().builds();
  sync->signIn("google", kWindow);  // publishes the phase and the message
  w.host->settle();
  // Shows that the controller really did change phase, so an unchanged build count means that
  // nobody was listening.
  EXPECT_EQ(sync->phase(), Phase::signingIn);
  EXPECT_EQ(w.host->host().builds(), builds);
}

// Apple's button swaps black and white with the scheme and has a border width of 0; Google's uses
// the same ink and track tokens in both schemes, with a 0.5 border.
TEST(SignInButtonTest, AppleFollowsTheSchemeGoogleKeepsItsHairline) {
  struct Case {
    bool apple;
    Appearance scheme;
    Color ink, fill;
    double border;
  } cases[] = {
      {true, Appearance::light, Color::white(), Color::black(), 0},
      {true, Appearance::dark, Color::black(), Color::white(), 0},
      {false, Appearance::light, K3::ink(), K3::track(), 0.5},
      {false, Appearance::dark, K3::ink(), K3::track(), 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.apple) * 2 + int(c.scheme));
    DrovanelUI::HeadlessHost h(
        {300, 100},
        [&](BuildContext& ctx) {
          return SignInButton{c.apple, false, {}}.body(ctx);
        },
        c.scheme);
    const LayoutTree& t = h.tree();
    const std::vector<std::string> texts = textsUnder(t, 0);
    ASSERT_EQ(texts.size(), 1u);  // no logo, only the text
    EXPECT_EQ(texts[0], c.apple ? "Apple로 계속하기" : "Google로 계속하기");
    const auto& label = t[std::size_t(t.findText(texts[0]))];
    EXPECT_TRUE(samePaint(*label.env.foreground, c.ink));
    int capsule = -1;
    // The last shape in tree order is taken as the button's capsule, so a shape added after it
    // would be picked instead.
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (t[i].kind() == NodeKind::shape) capsule = int(i);
    }
    ASSERT_GE(capsule, 0);
    const auto& shape = t[std::size_t(capsule)].node->as<DrovanelUI::node::ShapeFill>();
    EXPECT_TRUE(samePaint(*shape.fill, c.fill));
    EXPECT_EQ(shape.border->lineWidth, c.border);
    // The button takes the full 300 of the host's width but only 42 of its 100 in height.
    EXPECT_EQ(t[std::size_t(capsule)].frame.size(), (DrovanelUI::Size{300, 42}));
  }
}

}  // namespace
}  // namespace Drovanel

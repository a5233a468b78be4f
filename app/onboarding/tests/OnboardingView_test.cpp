#include "onboarding/OnboardingView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "OnboardingFixture.h"
#include "testing/HeadlessHost.h"

namespace Drovanel {
namespace {

using DrovanelUI::Appearance;
using DrovanelUI::BuildContext;
using DrovanelUI::HeadlessHost;
using DrovanelUI::LayoutTree;
using DrovanelUI::NodeKind;
using DrovanelUI::View;

const char* const kWelcome = "한/영 키 없이 그냥 치세요.";
const char* const kReady = "준비됐어요.";

std::string permissionSentence(Mode m) {
  return m == Mode::inputMethod ? "입력기 목록에 드로를 추가해 주세요."
                                : "접근성에서 드로를 켜 주세요.";
}
std::string permissionButton(Mode m) {
  return m == Mode::inputMethod ? "입력기 목록 열기" : "권한 열기";
}

// An onboarding window on a headless host: the model polls on the host's
// virtual clock.
struct Onboarding {
  Onboarding(Mode mode, int step, bool trusted, Appearance a = Appearance::light)
      : h(
            OnboardingView::size, [this](BuildContext& ctx) { return body ? body(ctx) : View(); },
            a),
        f(h.loop()) {
    f.grant(mode, trusted);
    model = std::make_unique<TrustModel>(true, mode == Mode::inputMethod, f.services());
    body = OnboardingView(
        *model, [this] { ++done; }, step);
    h.host().invalidate();
    h.settle();
  }

  bool shows(const std::string& s) { return h.tree().findText(s) >= 0; }
  // The step the view shows: its icon area's identity.
  int step() {
    for (int s = 0; s < 3; ++s) {
      if (h.tree().findId("icon" + std::to_string(s)) >= 0) return s;
    }
    return -1;
  }
  void press(const std::string& title) {
    const DrovanelUI::Point c = h.centreOf(title);
    ASSERT_GE(c.x, 0) << title;
    h.clickAt(c);
  }

  std::function<View(BuildContext&)> body;
  HeadlessHost h;
  OnboardingFixture f;
  std::unique_ptr<TrustModel> model;
  int done = 0;
};

TEST(OnboardingViewTest, StepsMoveOnByButtonAndByThePermission) {
  enum class Event { press, pressThrice, grant, withdraw };
  struct Row {
    const char* what;
    int start;
    bool trusted;
    Event event;
    int step;  // after the event (and, for the permission, its tick)
    int presses = 0;
    int done = 0;
  };
  const Row rows[] = {
      {"step 0, not trusted: 다음", 0, false, Event::press, 1},
      {"step 0, trusted: 다음", 0, true, Event::press, 2},
      {"step 1: the button three times", 1, false, Event::pressThrice, 1, 3},
      {"step 1: the check turns true", 1, false, Event::grant, 2},
      {"step 2: the check turns false", 2, true, Event::withdraw, 2},
      {"step 2: 시작", 2, true, Event::press, 2, 0, 1},
  };
  for (Mode m : {Mode::inputMethod, Mode::tap}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(modeName(m)) + ": " + r.what);
      Onboarding o(m, r.start, r.trusted);
      ASSERT_EQ(o.step(), r.start);
      const std::string title = r.start == 0 ? "다음" : r.start == 1 ? permissionButton(m) : "시작";
      switch (r.event) {
        case Event::press: o.press(title); break;
        case Event::pressThrice:
          for (int i = 0; i < 3; ++i) o.press(title);
          break;
        case Event::grant:
        case Event::withdraw:
          o.f.grant(m, r.event == Event::grant);
          o.h.advance(0.75);
          EXPECT_EQ(o.step(), r.start) << "not before the tick";
          EXPECT_EQ(o.model->trusted(), r.event == Event::withdraw);
          o.h.advance(0.25);
          EXPECT_EQ(o.model->trusted(), r.event == Event::grant);
          break;
      }
      EXPECT_EQ(o.step(), r.step);
      const std::string sentence = r.step == 0   ? kWelcome
                                   : r.step == 1 ? permissionSentence(m)
                                                 : kReady;
      EXPECT_TRUE(o.shows(sentence)) << sentence;
      EXPECT_EQ(o.done, r.done);

      // What the presses called: registration and the keyboard settings in
      // input-method mode, the trust prompt and its settings page in tap mode.
      const OnboardingFixture::Calls calls = o.f.calls();
      const std::size_t n = std::size_t(r.presses);
      if (m == Mode::inputMethod) {
        EXPECT_EQ(calls, (OnboardingFixture::Calls{n, n, 0}));
        if (n) {
          EXPECT_EQ(o.f.workspace.openedURLs[0], *o.f.sources.ids().settingsURL);
        }
      } else {
        EXPECT_EQ(calls, (OnboardingFixture::Calls{0, n, r.presses}));
        if (n) {
          EXPECT_EQ(o.f.workspace.openedURLs[0], "fake://accessibility");
        }
      }
      EXPECT_TRUE(o.f.sources.enables.empty());  // nothing listed to enable
    }
  }
}

TEST(OnboardingViewTest, ThePermissionOutsideStepOneMovesNothing) {
  for (Mode m : {Mode::inputMethod, Mode::tap}) {
    SCOPED_TRACE(modeName(m));
    Onboarding o(m, 0, false);
    o.f.grant(m, true);
    o.h.advance(1);
    EXPECT_TRUE(o.model->trusted());
    EXPECT_EQ(o.step(), 0);
    o.press("다음");  // now straight to the end
    EXPECT_EQ(o.step(), 2);
    EXPECT_FALSE(o.shows(permissionSentence(m)));
  }
}

TEST(OnboardingViewTest, StepChangesSpringTheIconAreaInScaledAndTheSentenceFaded) {
  Onboarding o(Mode::tap, 0, false);
  o.press("다음");
  o.h.advance(1.0 / 32);
  const LayoutTree& t = o.h.tree();
  auto transitionUnder = [&](const std::string& id) -> const DrovanelUI::node::Transition* {
    const int i = t.findId(id);
    if (i < 0) return nullptr;
    for (int j = i; j < t[std::size_t(i)].subtreeEnd; ++j) {
      if (t[std::size_t(j)].kind() == NodeKind::transition) {
        return &t[std::size_t(j)].node->as<DrovanelUI::node::Transition>();
      }
    }
    return nullptr;
  };
  const auto* icon = transitionUnder("icon1");
  const auto* sentence = transitionUnder("s1");
  ASSERT_TRUE(icon && sentence);
  EXPECT_EQ(icon->kind, DrovanelUI::TransitionKind::scale);
  EXPECT_EQ(sentence->kind, DrovanelUI::TransitionKind::opacity);
  EXPECT_GT(icon->progress, 0);
  EXPECT_LT(icon->progress, 1);                // still coming in
  EXPECT_EQ(o.h.host().leaving().size(), 2u);  // step 0's icon area and sentence
  o.h.advance(1);
  EXPECT_TRUE(o.h.host().leaving().empty());
  EXPECT_FALSE(o.h.host().animating());
}

TEST(OnboardingViewTest, ReopenedShowsTheSameStepAndTheStepBoxIsMadeOnce) {
  Onboarding o(Mode::inputMethod, 0, false);
  o.press("다음");
  // The shell's window closes and opens again: the host and its state stay;
  // the view value it builds from is made anew.
  o.body = OnboardingView(
      *o.model, [&o] { ++o.done; }, 0);
  o.h.host().invalidate();
  EXPECT_EQ(o.step(), 1);
  EXPECT_TRUE(o.shows("입력기 목록 열기"));
}

TEST(OnboardingViewTest, FixedFrameAndColumn) {
  Onboarding o(Mode::tap, 1, false);
  const LayoutTree& t = o.h.tree();
  EXPECT_EQ(t[0].frame, (DrovanelUI::Rect{0, 0, 420, 400}));
  const DrovanelUI::Rect icon = t[std::size_t(t.findId("icon1"))].frame;
  EXPECT_DOUBLE_EQ(icon.height, 112);
  EXPECT_GE(icon.minY(), 40);
  const DrovanelUI::Rect sentence = t[std::size_t(t.findId("s1"))].frame;
  EXPECT_DOUBLE_EQ(sentence.minY(), icon.maxY());
  const DrovanelUI::Rect title = t[std::size_t(t.findText("권한 열기"))].frame;
  EXPECT_NEAR(title.midX(), 210, 0.5);
  // The button row is 260 wide and centred.
  int control = -1;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i].kind() == NodeKind::control) control = int(i);
  }
  ASSERT_GE(control, 0);
  EXPECT_DOUBLE_EQ(t[std::size_t(control)].frame.width, 260);
  EXPECT_DOUBLE_EQ(t[std::size_t(control)].frame.midX(), 210);
  EXPECT_GE(t[std::size_t(control)].frame.minY() - sentence.maxY(), 28);
}

TEST(OnboardingViewTest, GoldensOfEveryStepInBothModesAndAppearances) {
  // Steps 0 and 2 read the same in both modes and share their goldens.
  for (Mode m : {Mode::inputMethod, Mode::tap}) {
    for (int step = 0; step < 3; ++step) {
      const std::string base = step == 0                ? "onboarding_welcome"
                               : step == 2              ? "onboarding_ready"
                               : m == Mode::inputMethod ? "onboarding_input_method"
                                                        : "onboarding_tap";
      for (Appearance a : {Appearance::light, Appearance::dark}) {
        const std::string name = base + (a == Appearance::light ? "_light" : "_dark");
        SCOPED_TRACE(std::string(modeName(m)) + ": " + name);
        Onboarding o(m, step, step == 2, a);
        const DrovanelUI::GoldenResult r = DrovanelUI::matchGolden(
            o.h.render(2), std::string(DROVANEL_ONBOARDING_GOLDEN_DIR) + "/" + name + ".png");
        EXPECT_TRUE(r.ok) << r.message;
      }
    }
  }
}

}  // namespace
}  // namespace Drovanel

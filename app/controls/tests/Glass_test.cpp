/*
 * Checks when glass counts as available and which of two drawings dvGlassOr then picks. Glass
 * needs two things at once: it is not disabled, and the system version is 26 or later. Both inputs
 * are process-wide state of DVGlass, so tests that change them use the fixture, while availableFor
 * takes them as arguments and is tested without it.
 */
#include "controls/Glass.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "Layouts.h"

namespace Drovanel {
namespace {

using DrovanelUI::NodeKind;

// Puts the glass rule back as it was after a test changes it.
class GlassTest : public ::testing::Test {
 protected:
  void SetUp() override { disabled_ = DVGlass::disabled(); }
  // The flag gets its saved value back and the provider is emptied, so a provider set by one test
  // does not reach the next.
  void TearDown() override {
    DVGlass::setDisabled(disabled_);
    DVGlass::setVersionProvider({});
  }
  bool disabled_ = false;
};

TEST_F(GlassTest, LinuxHasNoGlass) {
  EXPECT_EQ(DVGlass::systemVersion(), std::nullopt);
  EXPECT_FALSE(DVGlass::available());
}

TEST_F(GlassTest, VariableAndVersionDecideWhichBranchIsDrawn) {
  // The presence of the variable is what disables glass, whatever its value. Of the twelve
  // combinations just two give glass: no variable with 26.0.0 or with 27.1.
  const char* const env[] = {nullptr, "", "1"};
  const std::optional<std::string> versions[] = {std::nullopt, "25.6", "26.0.0", "27.1"};
  for (const char* e : env) {
    for (const auto& version : versions) {
      SCOPED_TRACE(std::string(e ? "\"" + std::string(e) + "\"" : "absent") + " / " +
                   version.value_or("none"));
      const bool glass = e == nullptr && version && *version != "25.6";
      DVGlass::setDisabled(DVGlass::disabledBy(e));
      // Captures a copy, because the last provider stays installed until TearDown, when the array
      // is gone.
      DVGlass::setVersionProvider([version] { return version; });
      EXPECT_EQ(DVGlass::disabled(), e != nullptr);
      EXPECT_EQ(DVGlass::available(), glass);

      int fallbacks = 0;
      const View plain = DrovanelUI::spacer(0).frame(40, 20).id("plain");
      const View v =
          dvGlassOr(plain, DrovanelUI::Shape::capsule(), std::nullopt, true, [&](View undecorated) {
            ++fallbacks;
            // Compares node addresses: the fallback gets the very node passed in, not a wrapped or
            // rebuilt one.
            EXPECT_EQ(&undecorated.node(), &plain.node());
            return undecorated.id("fallback");
          });
      // With glass the fallback is not called at all, rather than called and dropped.
      EXPECT_EQ(fallbacks, glass ? 0 : 1);
      Laid l(v, {100, 100});
      EXPECT_EQ(l.tree().findId("fallback") >= 0, !glass);
      if (glass) {  // the stand-in: the shape in white at half alpha behind the view
        const int shape = l.first(l.first(0, NodeKind::background), NodeKind::shape);
        const auto& s = l.tree()[std::size_t(shape)].node->as<DrovanelUI::node::ShapeFill>();
        EXPECT_EQ(std::get<Color>(*s.fill), Color(DrovanelUI::Rgba{1, 1, 1, 0.5}));
      }
      const View c = dvGlassContainer(plain, 8);
      // The container hands back the same node with and without glass.
      EXPECT_EQ(&c.node(), &plain.node());
    }
  }
}

TEST_F(GlassTest, TintColoursTheStandIn) {
  DVGlass::setDisabled(false);
  DVGlass::setVersionProvider([] { return std::optional<std::string>("26.0.0"); });
  const View v = dvGlassOr(DrovanelUI::spacer(0).frame(10, 10), DrovanelUI::Shape::circle(),
                           Color::rgb(0x3D5AFE), [](View u) { return u; });
  Laid l(v, {20, 20});
  const int shape = l.first(l.first(0, NodeKind::background), NodeKind::shape);
  const auto& s = l.tree()[std::size_t(shape)].node->as<DrovanelUI::node::ShapeFill>();
  // The tint takes the place of white, and the half alpha stays.
  EXPECT_EQ(std::get<Color>(*s.fill), Color::rgb(0x3D5AFE, 0.5));
  EXPECT_EQ(s.shape.kind, DrovanelUI::ShapeKind::circle);
}

TEST(GlassRuleTest, VersionsFrom26On) {
  // The major number decides: 25.99.9 is still below 26, and a bare 26 is enough. Text that does
  // not begin with a digit gives no glass.
  struct Case {
    const char* version;
    bool glass;
  } cases[] = {{"26.0.0", true},   {"26", true}, {"30.2.1", true}, {"25.6", false},
               {"25.99.9", false}, {"", false},  {"x26", false},   {"-26", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(DVGlass::availableFor(false, std::string(c.version)), c.glass) << c.version;
    EXPECT_FALSE(DVGlass::availableFor(true, std::string(c.version))) << c.version;
  }
}

TEST(GlassRuleTest, TheVariableIsReadOnce) {
  const bool first = DVGlass::disabled();
  const char* before = std::getenv("DROV_NO_GLASS");
  // Copied into a string, since setenv and unsetenv may invalidate the pointer from getenv.
  const std::optional<std::string> saved =
      before ? std::optional<std::string>(before) : std::nullopt;
  // Turns the variable's presence around, so that reading it again would give the opposite answer.
  if (first) {
    unsetenv("DROV_NO_GLASS");
  } else {
    setenv("DROV_NO_GLASS", "", 1);
  }
  EXPECT_EQ(DVGlass::disabled(), first);
  if (saved) {
    setenv("DROV_NO_GLASS", saved->c_str(), 1);
  } else {
    unsetenv("DROV_NO_GLASS");
  }
}

TEST(RenderModeTest, StartsOnScreen) { EXPECT_FALSE(RenderMode::offscreen); }

}  // namespace
}  // namespace Drovanel

#include "TrayPresenter.h"

#include <gtest/gtest.h>

#include "fake/FakeStatusTray.h"
#include "fake/ManualLoop.h"
#include "fake/VirtualClock.h"
#include "render/Bitmap.h"
#include "testing/Harness.h"

namespace Drovanel {
namespace {

using namespace DrovanelPlatform;

struct Fixture {
  VirtualClock clock;
  ManualLoop loop{clock};
  FakeStatusTray tray;
  TrayPresenter presenter{tray, loop, &DrovanelUI::testTextEngine(), {.scale = 2}};
  std::vector<std::size_t> chosen;
  int opened = 0;

  Fixture() {
    presenter.onActivate = [this](std::size_t i) { chosen.push_back(i); };
    presenter.onAboutToShow = [this] { ++opened; };
  }

  // A tap-mode item of the given dot, as the shell writes it.
  static StatusModel item(DotColor color, bool flipped = true) {
    StatusModel m;
    m.button = StatusButton{32, 22, flipped};
    m.dotFrame = {24, flipped ? 14.0 : 2.0, 6, 6};
    m.dotColor = color;
    m.tooltip = "드로 자동 전환 · A";
    return m;
  }
  // The premultiplied pixel at (x, y) points, as 0xAARRGGBB.
  static std::uint32_t at(const TrayPixmap& p, double x, double y, double scale = 2) {
    return p.argb.at(std::size_t(y * scale) * p.width + std::size_t(x * scale));
  }
};

TEST(TrayPresenter, TheDotSitsAtItsFrameInItsColour) {
  struct Row {
    StatusModel model;
    std::uint32_t centre;
  };
  const std::vector<Row> rows{
      {Fixture::item(DotColor::brand), 0xFF000000 | TrayPresenter::brand},
      {Fixture::item(DotColor::grey), 0xFF000000 | TrayPresenter::grey},
      {Fixture::item(DotColor::brand, false), 0xFF000000 | TrayPresenter::brand},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    Fixture f;
    f.presenter.show(rows[i].model);
    const TrayState* s = f.tray.last();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->title, "드로");
    EXPECT_EQ(s->tooltip, "드로 자동 전환 · A");
    EXPECT_EQ(s->icon.width, 64);
    EXPECT_EQ(s->icon.height, 44);
    // The dot's centre, in y-down points of the 32 × 22 icon.
    EXPECT_EQ(Fixture::at(s->icon, 27, 17), rows[i].centre);
  }
  // A hidden dot leaves the spot empty; the letter goes to the label.
  Fixture f;
  auto m = Fixture::item(DotColor::brand);
  m.dotHidden = true;
  m.title = "가";
  m.button->width = 49;
  m.dotFrame.x = 32.5;
  f.presenter.show(m);
  EXPECT_EQ(Fixture::at(f.tray.last()->icon, 27, 17), 0u);
  EXPECT_EQ(f.tray.last()->label, "가");
}

TEST(TrayPresenter, TheMarkIsTintedCoverage) {
  Fixture f;
  f.presenter.show(Fixture::item(DotColor::grey));
  const auto& icon = f.tray.last()->icon;
  int opaque = 0, tinted = 0;
  for (auto px : icon.argb) {
    opaque += px == 0xFFFFFFFF;
    // Premultiplied white: every channel equals the alpha.
    tinted += px != 0 && (px & 0xFFFFFF) == ((px >> 24) * 0x010101u);
  }
  EXPECT_GT(opaque, 100);     // the white mark
  EXPECT_GT(tinted, opaque);  // with its antialiased edges, all of it white
}

TEST(TrayPresenter, RingsAnimateAtMostEveryFiftyMillisecondsForTheirLife) {
  Fixture f;
  auto m = Fixture::item(DotColor::brand);
  m.rings = {{f.clock.uptime(), m.dotFrame}};
  f.presenter.show(m);
  EXPECT_TRUE(f.presenter.animating());
  const auto first = f.tray.states.size();
  f.loop.advance(Duration(0.3));
  m.rings.push_back({f.clock.uptime(), m.dotFrame});  // a second, overlapping
  const auto before = f.tray.states.size();
  for (int i = 0; i < 5; ++i) {  // edits in quick succession wait for the next frame
    m.tooltip = "드로 자동 전환 · " + std::to_string(i);
    f.presenter.show(m);
  }
  EXPECT_EQ(f.tray.states.size(), before);
  f.loop.advance(Duration(0.05));
  EXPECT_EQ(f.tray.last()->tooltip, "드로 자동 전환 · 4");
  m.tooltip = "드로 자동 전환 · A";
  f.presenter.show(m);
  f.loop.advance(Duration(0.6));
  const auto frames = f.tray.states.size() - first;
  EXPECT_GE(frames, 10u);
  EXPECT_LE(frames, 20u);  // 0.95 s at one frame per 50 ms
  EXPECT_FALSE(f.presenter.animating());
  // The last frame is the plain item again.
  EXPECT_EQ(f.tray.last()->icon, f.presenter.state(Fixture::item(DotColor::brand), 0).icon);
  f.loop.advance(Duration(1));
  EXPECT_EQ(f.tray.states.size() - first, frames);
}

TEST(TrayPresenter, TheMenuAsTrayItems) {
  Fixture f;
  MenuModel menu;
  MenuItemModel header;
  header.kind = MenuItemModel::Kind::header;
  header.header = MenuHeaderValues{12345, true, true};
  MenuItemModel sep;
  sep.kind = MenuItemModel::Kind::separator;
  auto action = [](std::string title, std::string key, KeyModifiers mods, Lucide icon) {
    MenuItemModel m;
    m.title = std::move(title);
    m.keyEquivalent = std::move(key);
    m.modifiers = mods;
    m.icon = icon;
    return m;
  };
  auto toggle = action("자동 전환", "w", {.control = true, .option = true}, Lucide::zap);
  toggle.state = true;
  auto convert = action("한 방 변환", " ", {.control = true, .option = true}, Lucide::wandSparkles);
  auto quit = action("종료", "q", {.command = true}, Lucide::power);
  menu.items = {header, sep, toggle, convert, quit};
  f.presenter.showMenu(menu);
  const auto& items = *f.tray.lastMenu();
  ASSERT_EQ(items.size(), 5u);
  using K = TrayMenuItem::Kind;
  EXPECT_EQ(items[0].kind, K::header);
  EXPECT_FALSE(items[0].enabled);
  EXPECT_EQ(items[0].label, "1.2만 아낀 한/영 키 · 가");
  EXPECT_EQ(items[1].kind, K::separator);
  EXPECT_EQ(items[2].label, "자동 전환");
  EXPECT_EQ(items[2].toggleOn, true);
  EXPECT_EQ(items[2].shortcut, (std::vector<std::string>{"Control", "Alt", "w"}));
  EXPECT_EQ(items[3].shortcut, (std::vector<std::string>{"Control", "Alt", "space"}));
  EXPECT_EQ(items[3].toggleOn, std::nullopt);
  EXPECT_EQ(items[4].shortcut, (std::vector<std::string>{"Control", "q"}));
  for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].id, int(i + 1));
  for (std::size_t i : {2u, 3u, 4u}) {
    auto png = std::string(items[i].iconPNG.begin(), items[i].iconPNG.end());
    EXPECT_EQ(png.substr(1, 3), "PNG") << i;
  }
  EXPECT_NE(items[2].iconPNG, items[3].iconPNG);

  f.tray.open();
  EXPECT_EQ(f.opened, 1);
  f.tray.click(3);
  f.tray.click(0);
  f.tray.click(6);  // unknown ids do nothing
  EXPECT_EQ(f.chosen, (std::vector<std::size_t>{2}));
}

TEST(TrayPresenter, HeaderTexts) {
  struct Row {
    MenuHeaderValues values;
    std::string label;
  };
  for (auto& r : {Row{{0, true, false}, "0 아낀 한/영 키 · 쉼"},
                  Row{{9999, false, true}, "9,999 아낀 한/영 키 · A"},
                  Row{{12345, true, true}, "1.2만 아낀 한/영 키 · 가"}})
    EXPECT_EQ(TrayPresenter::headerLabel(r.values), r.label);
}

}  // namespace
}  // namespace Drovanel

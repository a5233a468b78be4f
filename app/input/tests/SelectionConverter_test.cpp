#include "SelectionConverter.h"

#include <gtest/gtest.h>

#include "InputFixture.h"

namespace Drovanel {
namespace {

using namespace DrovanelPlatform;
using Result = SelectionConverter::Result;

struct Fixture : InputFixture {
  SelectionConverter converter{engine, keys, {ax, pasteboard, loop}};
  std::vector<Result> results;
  const std::vector<PasteboardItem> mine{
      {{pasteboardTextType, "mine"}, {"image/png", "PNG"}, {"text/html", "<i>mine</i>"}},
      {{"text/uri-list", "file:///tmp/a"}, {"x-special/gnome-copied-files", "copy"}}};

  Fixture() {
    keys.start();
    engine.conversions[{"dkssud", 0}] = "\uc548\ub155";
    converter.onResult = [this](const Result& r) { results.push_back(r); };
    pasteboard.otherWrites(mine);
    app.setText(u"x dkssud");
    app.select(2, 6);
  }
};

TEST(SelectionConverter, AccessibilityReplacesInPlaceAndSparesThePasteboard) {
  Fixture f;
  f.converter.run();
  EXPECT_EQ(f.results, std::vector{Result::replacedAX("\uc548\ub155")});
  EXPECT_EQ(f.field(), "x \uc548\ub155");
  EXPECT_EQ(f.pasteboard.ownChanges, 0);
  EXPECT_TRUE(f.events.posts.empty());
}

TEST(SelectionConverter, AnIgnoredWriteFallsBackToCopyAndPasteAndRestores) {
  Fixture f;
  f.app.ignoreWrites(true);
  f.converter.run();
  EXPECT_TRUE(f.results.empty());
  f.loop.advance(Duration(0.18));
  EXPECT_EQ(f.field(), "x \uc548\ub155");  // pasted
  EXPECT_TRUE(f.results.empty());
  f.loop.advance(Duration(0.45));
  EXPECT_EQ(f.results, std::vector{Result::replacedClipboard("\uc548\ub155")});
  EXPECT_EQ(f.pasteboard.items, f.mine);
  // Command-C and Command-V, marked, reached the app untouched.
  ASSERT_EQ(f.app.keys.size(), 2u);
  for (auto& k : f.app.keys) {
    EXPECT_EQ(k.userData, KeyController::marker);
    EXPECT_EQ(k.flags, KeyEventFlag::command);
  }
  EXPECT_EQ(f.app.keys[0].keyCode, 8);
  EXPECT_EQ(f.app.keys[1].keyCode, 9);
  EXPECT_EQ(f.engine.typed(), "");
}

TEST(SelectionConverter, BlankOrMissingSelections) {
  {
    Fixture f;  // blank: no fallback
    f.app.setText(u"a   b");
    f.app.select(1, 3);
    f.converter.run();
    EXPECT_EQ(f.results, std::vector{Result::unchanged()});
    EXPECT_TRUE(f.events.posts.empty());
  }
  {
    Fixture f;  // no accessibility and nothing selected: the copy does nothing
    f.access.failing.insert("focusedElement");
    f.app.select(3, 0);
    f.converter.run();
    f.loop.advance(Duration(0.18));
    EXPECT_EQ(f.results, std::vector{Result::nothingSelected()});
    EXPECT_EQ(f.pasteboard.ownChanges, 0);
    EXPECT_EQ(f.pasteboard.items, f.mine);
  }
  {
    Fixture f;  // a copy that conversion leaves alone
    f.access.failing.insert("focusedElement");
    f.app.select(0, 1);
    f.converter.run();
    f.loop.advance(Duration(0.18));
    EXPECT_EQ(f.results, std::vector{Result::unchanged()});
    EXPECT_EQ(f.pasteboard.items, f.mine);
  }
}

TEST(SelectionConverter, OverlappingRunsKeepTheUsersClipboard) {
  Fixture f;
  f.app.ignoreWrites(true);
  f.converter.run();
  f.loop.advance(Duration(0.2));  // the pasteboard holds the converted text now
  f.converter.run();
  EXPECT_TRUE(f.converter.running());
  f.loop.advance(Duration(2));
  ASSERT_EQ(f.results.size(), 2u);
  EXPECT_EQ(f.results[0], Result::replacedClipboard("\uc548\ub155"));
  EXPECT_EQ(f.pasteboard.items, f.mine);
  EXPECT_FALSE(f.converter.running());
}

TEST(SelectionConverter, ACopyByTheUserDuringThePasteWaitIsKept) {
  Fixture f;
  f.app.ignoreWrites(true);
  f.converter.run();
  f.loop.advance(Duration(0.2));
  std::vector<PasteboardItem> theirs{{{pasteboardTextType, "new"}}};
  f.pasteboard.otherWrites(theirs);
  f.loop.advance(Duration(0.45));
  EXPECT_EQ(f.results, std::vector{Result::replacedClipboard("\uc548\ub155")});
  EXPECT_EQ(f.pasteboard.items, theirs);
}

TEST(SelectionConverter, SnapshotsKeepEveryReadableType) {
  FakePasteboard p;
  p.otherWrites({{{"a", "1"}, {"b", "2"}}, {{"c", "3"}}});
  p.unreadable.insert("b");
  auto saved = SelectionConverter::savePasteboard(p);
  EXPECT_EQ(saved, (SelectionConverter::Snapshot{{{"a", "1"}}, {{"c", "3"}}}));
  p.listable = false;
  EXPECT_TRUE(SelectionConverter::savePasteboard(p).empty());
  SelectionConverter::restore(p, {});
  EXPECT_TRUE(p.items.empty());
}

}  // namespace
}  // namespace Drovanel

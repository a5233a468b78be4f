/*
 * Checks a fake text field edited through marked text, insertions and range reads. A range is a
 * location and a length in UTF-16 units. marked() tells where the mark really is, even when the
 * client is set to hide it from markedRange().
 */
#include "fake/FakeTextClient.h"

#include <gtest/gtest.h>

namespace DrovanelPlatform {
namespace {

using Call = FakeTextClient::Call;

MarkedText marked(std::u16string t) { return MarkedText{std::move(t)}; }

TEST(FakeTextClient, MarkedTextReplacesItselfAndACommitEndsIt) {
  FakeTextClient c;
  c.setText(u"ab ");
  c.setMarkedText(marked(u"ㅇ"), Range{1, 0}, noReplacement);
  EXPECT_EQ(c.marked(), (Range{3, 1}));
  c.setMarkedText(marked(u"안"), Range{1, 0}, noReplacement);
  EXPECT_EQ(c.text(), u"ab 안");
  // The caret is given relative to the marked text: the mark starts at 3, so 1 within it is 4.
  EXPECT_EQ(c.selection(), (Range{4, 0}));
  c.insertText(u"안녕", noReplacement);
  EXPECT_EQ(c.text(), u"ab 안녕");
  EXPECT_EQ(c.markedRange(), Range{});
  EXPECT_EQ(c.selectedRange(), (Range{5, 0}));
}

TEST(FakeTextClient, AReplacementRangeCoversTextBeforeTheMark) {
  FakeTextClient c;
  c.setText(u"gksrmf ");
  c.setMarkedText(marked(u"x"), Range{1, 0}, noReplacement);
  // Six letters, a space and the marked x make eight units, so the insertion replaces the mark
  // along with the text before it.
  c.insertText(u"한글 y", Range{0, 8});
  EXPECT_EQ(c.text(), u"한글 y");
  EXPECT_EQ(c.selection(), (Range{4, 0}));
  // Empty marked text over units 2 and 3 deletes the space and the y, and leaves no mark behind.
  c.setMarkedText(marked(u""), Range{0, 0}, Range{2, 2});
  EXPECT_EQ(c.text(), u"한글");
  EXPECT_FALSE(c.marked().found());
}

TEST(FakeTextClient, ReadsClampToTheTextAndCanComeBackShort) {
  FakeTextClient c;
  c.setText(u"hello");
  Range actual;
  // Only two units follow position 3, so the request for ten is cut and actual reports the part
  // returned.
  EXPECT_EQ(c.stringFromRange(Range{3, 10}, actual), u"lo");
  EXPECT_EQ(actual, (Range{3, 2}));
  c.setShortActualRanges(true);
  EXPECT_EQ(c.stringFromRange(Range{0, 5}, actual), u"hell");
  EXPECT_EQ(actual, (Range{0, 4}));
}

TEST(FakeTextClient, WithoutRangesNothingCanBeReadButEditsApply) {
  FakeTextClient c;
  c.setNoRanges(true);
  c.setMarkedText(marked(u"안"), Range{1, 0}, noReplacement);
  EXPECT_EQ(c.markedRange(), Range{});
  EXPECT_EQ(c.selectedRange(), Range{});
  // Preset to a value no read here would give, to show that a failed read leaves it untouched.
  Range actual{7, 7};
  EXPECT_EQ(c.stringFromRange(Range{0, 1}, actual), std::nullopt);
  EXPECT_EQ(actual, (Range{7, 7}));
  c.insertText(u"안녕 ", noReplacement);
  EXPECT_EQ(c.text(), u"안녕 ");
}

TEST(FakeTextClient, ACaretButNoMarkedRangeWhenItHidesTheMark) {
  FakeTextClient c;
  c.setHidesMarkedText(true);
  c.setMarkedText(marked(u"안"), Range{1, 0}, noReplacement);
  EXPECT_EQ(c.markedRange(), Range{});
  EXPECT_EQ(c.selectedRange(), (Range{1, 0}));
  EXPECT_EQ(c.marked(), (Range{0, 1}));
}

TEST(FakeTextClient, TheHookRunsInsideEachCallButNotInsideItself) {
  FakeTextClient c;
  std::vector<Call> seen;
  c.setHook([&](Call call) {
    seen.push_back(call);
    c.selectedRange();  // a re-entrant call: logged, no second hook
  });
  c.insertText(u"a", noReplacement);
  // If the hook also ran for its own call to selectedRange, it would recurse without end.
  EXPECT_EQ(seen, std::vector<Call>{Call::insertText});
  EXPECT_EQ(c.count(Call::selectedRange), 1u);
  EXPECT_EQ(c.calls().front(), (FakeTextClient::Record{Call::insertText, noReplacement, u"a"}));
}

TEST(FakeTextClient, TheUsersOwnEditsKeepTheMarkInPlace) {
  FakeTextClient c;
  c.setText(u"ab😀");
  // One backspace removes the whole emoji, both of its units.
  c.backspace();
  EXPECT_EQ(c.text(), u"ab");
  c.setMarkedText(marked(u"x"), Range{1, 0}, noReplacement);
  // Two units before the mark become one, so the mark moves from 2 to 1 and the caret from 3 to 2.
  c.edit(Range{0, 2}, u"q");
  EXPECT_EQ(c.text(), u"qx");
  EXPECT_EQ(c.marked(), (Range{1, 1}));
  EXPECT_EQ(c.selection(), (Range{2, 0}));
  c.select(Range{0, 1});
  c.backspace();
  EXPECT_EQ(c.text(), u"x");
}

TEST(FakeTextClient, TheClientCanEndTheCompositionItself) {
  FakeTextClient c;
  c.setMarkedText(marked(u"한"), Range{1, 0}, noReplacement);
  // Ends the mark but keeps its text, so the next typed character follows it.
  c.endComposition();
  EXPECT_EQ(c.markedRange(), Range{});
  EXPECT_EQ(c.text(), u"한");
  c.type(u"!");
  EXPECT_EQ(c.utf8(), "한!");
}

}  // namespace
}  // namespace DrovanelPlatform

/*
 * Types Latin keys into a composition on a real session and checks the fake client's text, mark
 * and recorded calls. The press helpers stand in for the application: what the composition does
 * not consume is typed or deleted in the client. Hooks run code inside a client call, which is how
 * the tests change the text or end the word in the middle of an operation. Ranges are a location
 * and a length in UTF-16 units, so one Hangul syllable counts as one.
 */
#include "IMEComposition.h"

#include <gtest/gtest.h>

#include "ImeTestbed.h"
#include "Utf16.h"
#include "drovanel/drv.hpp"

namespace DrovanelIMETest {
namespace {

using Call = FakeTextClient::Call;

// A composition on a real session of its own data directory. Keys: a
// character, ' ' space, 'B' backspace, 'T' the engine's toggle; a key the
// session does not consume reaches the client as the application types it.
struct CompositionTest : ::testing::Test {
  // Declared first and so destroyed last: the session works in its directory and the composition
  // is given its log.
  Testbed bed;
  FakeTextClient client{"org.example.editor"};
  drovanel::drv::SessionPtr session =
      drovanel::drv::make_session("org.example.editor", (bed.dir / "data").c_str());
  std::unique_ptr<IMEComposition> comp =
      std::make_unique<IMEComposition>("org.example.editor", false, bed.log);

  // Replaces the composition only; the session and the client's text stay as they are.
  void useChromium() {
    comp = std::make_unique<IMEComposition>("com.google.Chrome", true, bed.log);
  }

  // Returns whether the composition consumed the key. Capital B and T are taken as commands, so
  // neither can be typed as a letter here.
  bool press(char k) {
    std::uint32_t kind = DRV_KEY_CHARACTER, code = static_cast<unsigned char>(k);
    if (k == ' ') kind = DRV_KEY_SPACE;
    if (k == 'B') kind = DRV_KEY_BACKSPACE, code = 8;
    if (k == 'T') kind = DRV_KEY_TOGGLE, code = 0;
    const bool eaten = comp->run(kind, code, 0, client, session.get(), DRV_MODE_AUTO);
    // An unconsumed toggle has no counterpart in the client, so neither branch handles it.
    if (!eaten && kind == DRV_KEY_BACKSPACE) client.backspace();
    if (!eaten && kind != DRV_KEY_BACKSPACE && kind != DRV_KEY_TOGGLE) {
      client.type(std::u16string(1, char16_t(k)));
    }
    return eaten;
  }
  void press(std::string_view keys) {
    for (char k : keys) press(k);
  }
  // Every edit the client was asked for that reaches before the caret.
  std::size_t rewrites() const {
    std::size_t n = 0;
    for (const FakeTextClient::Record& r : client.calls()) {
      // Marking or committing at the caret passes no replacement range and is not counted.
      if ((r.call == Call::insertText || r.call == Call::setMarkedText) && r.range.found()) ++n;
    }
    return n;
  }
};

TEST_F(CompositionTest, TypesWordsAsMarkedTextAndCommitsThem) {
  // The keys are those of the Korean two-set layout: d, k, s make 안 and s, u, d make 녕.
  press("dkssud");
  EXPECT_EQ(client.utf8(), "안녕");
  EXPECT_EQ(client.marked(), (Range{0, 2}));
  EXPECT_EQ(client.lastMarkedText().underline, UnderlineStyle::single);
  EXPECT_EQ(comp->markedStart(), 0);
  press("gktpdy ");
  EXPECT_EQ(client.utf8(), "안녕하세요 ");
  EXPECT_EQ(client.selection(), (Range{6, 0}));
  EXPECT_EQ(client.marked(), Range{});
  // The recorded span includes the space: five syllables and one space give length 6.
  EXPECT_EQ(comp->spaceCommit(), (IMEComposition::Span{Range{0, 6}, u"안녕하세요 "}));
}

TEST_F(CompositionTest, AVerifiedDeletionRewritesCommittedText) {
  // Backspace at the end of a word: the session takes a committed character back.
  press("dkssud B");
  EXPECT_EQ(client.utf8(), "안녕");
  // The backspace before this one was left to the application and only removed the space, so the
  // single rewrite counted below belongs to this key.
  press('B');
  EXPECT_EQ(client.utf8(), "안");
  EXPECT_EQ(rewrites(), 1u);
}

TEST_F(CompositionTest, WithAMarkTheReplacementStartsBeforeItAndCoversIt) {
  // "rf", the space taken back, then "ud": the four keys become one word.
  press("rf Bu");
  ASSERT_EQ(client.utf8(), "rfu");
  ASSERT_EQ(client.marked(), (Range{2, 1}));
  press('d');
  // The mark is asked for again after the edit, since the replacement has moved it.
  EXPECT_EQ(client.calls().back().call, Call::markedRange);
  const auto edit = std::find_if(client.calls().rbegin(), client.calls().rend(),
                                 [](auto& r) { return r.call == Call::setMarkedText; });
  // Two committed characters go before a mark at 2 of length 1: the range starts at 2 - 2 = 0 and
  // spans 2 + 1 = 3 units.
  EXPECT_EQ(edit->range, (Range{0, 3}));
  EXPECT_EQ(client.utf8(), "ㄱ령");
  EXPECT_EQ(client.marked(), (Range{0, 2}));
  EXPECT_EQ(comp->markedStart(), 0);
}

TEST_F(CompositionTest, ADeletionAloneMovesTheMarkAndTheCompositionFollowsIt) {
  press("rf Bu");
  ASSERT_EQ(comp->markedStart(), 2);
  // Applied directly, without a key, to isolate a deletion that brings no new text. The unit at 1
  // goes, so "rfu" becomes "ru" and the mark slides from 2 to 1.
  const DrvOut deleteOne{1, nullptr, 1, 0, DRV_LANG_ENGLISH, 0};
  EXPECT_TRUE(comp->apply(deleteOne, client, Range{2, 1}, false));
  EXPECT_EQ(client.utf8(), "ru");
  EXPECT_EQ(client.marked(), (Range{1, 1}));
  EXPECT_EQ(comp->markedStart(), 1);
  std::optional<Range> mark;
  // The composition must expect the mark at its new place, or it would take the shift for a word
  // the client ended.
  EXPECT_TRUE(comp->checkMark(client, session.get(), mark));
  EXPECT_EQ(mark, (Range{1, 1}));
  EXPECT_FALSE(bed.sink.contains("composition ended by the client"));
}

TEST_F(CompositionTest, AnUnverifiedDeletionCommitsTheWordAsShownAndIsLogged) {
  press("rf Bu");
  client.edit(Range{0, 2}, u"ab");  // the text before the word changed meanwhile
  // Drops the calls of the setup, so that rewrites() counts this key's alone.
  client.clearCalls();
  EXPECT_FALSE(comp->run(DRV_KEY_CHARACTER, 'd', 0, client, session.get(), DRV_MODE_AUTO));
  // The u stays as it was shown. The d is absent because run is called directly, without press to
  // type the unconsumed key.
  EXPECT_EQ(client.utf8(), "abu");
  EXPECT_EQ(client.marked(), Range{});
  EXPECT_EQ(rewrites(), 0u);
  EXPECT_TRUE(bed.sink.contains("retro delete 2 not applied (anchor 2, app org.example.editor)"));
  // Session and composition must both let go of the word, or the next key would continue text that
  // is already committed.
  EXPECT_FALSE(drv_composing(session.get()));
  EXPECT_EQ(comp->pre(), u"");
}

TEST_F(CompositionTest, WithoutAMarkAnUnverifiedDeletionDeletesNothing) {
  press("dkssud B");
  // The application swaps its text during the very read that verifies the deletion, so 안녕 is no
  // longer what stands before the caret.
  client.setHook([&](Call c) {
    if (c == Call::stringFromRange) client.edit(Range{0, 2}, u"하늘");
  });
  press('B');  // not applied, so the application deletes one character itself
  EXPECT_EQ(client.utf8(), "하");
  EXPECT_EQ(rewrites(), 0u);
  EXPECT_TRUE(bed.sink.contains("retro delete 1 not applied"));
}

TEST_F(CompositionTest, ACommitInsideSetMarkedTextEndsTheOperation) {
  press("dk");
  std::size_t callsAtEnd = 0;
  // Commits the word from inside the client's setMarkedText, while the outer run is still waiting
  // for that call to return.
  client.setHook([&](Call c) {
    if (c != Call::setMarkedText) return;
    comp->finishThen(true, client, session.get());
    callsAtEnd = client.calls().size();
  });
  EXPECT_FALSE(comp->run(DRV_KEY_CHARACTER, 's', 0, client, session.get(), DRV_MODE_AUTO));
  // Once the word is gone the outer run may not touch the client again, so the count stays where
  // the nested commit left it.
  EXPECT_EQ(client.calls().size(), callsAtEnd);
  EXPECT_EQ(client.utf8(), "안");
  EXPECT_EQ(client.marked(), Range{});
  EXPECT_FALSE(drv_composing(session.get()));
}

TEST_F(CompositionTest, ACompositionTheClientEndedIsDetected) {
  press("dk");
  // Leaves 아 in the client as plain text while the session still believes it is composing.
  client.endComposition();
  press("s");
  EXPECT_TRUE(bed.sink.contains("composition ended by the client (app org.example.editor)"));
  // The key went on as the first of a new word, with the text before it as context.
  EXPECT_EQ(client.utf8(), "안");
  EXPECT_EQ(client.marked(), (Range{0, 1}));

  // The client shows marked text of its own: the key is not ours to take.
  client.setMarkedText(IMEComposition::underlined(u"xy"), Range{2, 0}, noReplacement);
  client.clearCalls();
  EXPECT_FALSE(comp->run(DRV_KEY_CHARACTER, 'k', 0, client, session.get(), DRV_MODE_AUTO));
  // A single call is enough to find the foreign mark, and it edits nothing.
  EXPECT_EQ(client.calls().size(), 1u);
  EXPECT_EQ(client.utf8(), "xy");
}

TEST_F(CompositionTest, ShortActualRangesGiveNoContext) {
  client.setText(u"hello ");
  // Reads now report less than was asked for. Typing still works, but no text is accepted as
  // context.
  client.setShortActualRanges(true);
  press("dkssud");
  EXPECT_EQ(comp->beforeWord(), std::nullopt);
  EXPECT_EQ(client.utf8(), "hello 안녕");
  EXPECT_EQ(comp->exactText(Range{0, 2}, client), std::nullopt);
  client.setShortActualRanges(false);
  // The same range is accepted as soon as the client reports it in full.
  EXPECT_EQ(comp->exactText(Range{0, 2}, client), u"he");
}

TEST_F(CompositionTest, TheContextIsAtMost48UnitsAndNeverStartsInsideAPair) {
  std::u16string text;
  for (int i = 0; i < 30; ++i) text += u"😀";
  client.setText(text + u"a");  // the cut at 61 - 48 = 13 lands on a second half
  const std::optional<IMEComposition::Span> ctx = comp->contextBeforeCaret(client);
  ASSERT_TRUE(ctx);
  // The start moves forward from 13 to 14, past the split pair, which leaves 61 - 14 = 47 units.
  EXPECT_EQ(ctx->range, (Range{14, 47}));
  EXPECT_EQ(ctx->text, text.substr(14) + u"a");
  client.select(Range{0, 0});
  // A caret at the very start gives an empty span, which is a known context; a selection gives
  // none.
  EXPECT_EQ(comp->contextBeforeCaret(client), (IMEComposition::Span{Range{0, 0}, u""}));
  client.select(Range{0, 2});
  EXPECT_EQ(comp->contextBeforeCaret(client), std::nullopt);
}

TEST_F(CompositionTest, AToggleRewritesTheLastWordOnlyWhileItIsIntact) {
  press("dkssud TT");  // a double toggle right after the word
  // The committed 안녕 is turned back into the keys that typed it.
  EXPECT_EQ(client.utf8(), "dkssud ");

  // A new data directory keeps the second half independent of what the first session stored.
  drovanel_testing::TempDir other;
  session = drovanel::drv::make_session("org.example.editor", other.path().c_str());
  comp = std::make_unique<IMEComposition>("org.example.editor", false, bed.log);
  client.setText(u"");
  press("dkssud ");
  client.select(Range{1, 0});
  // 3 is the end of "안녕 ", where the caret stood after the space.
  client.select(Range{3, 0});  // moved away and back: still intact
  press("TT");
  EXPECT_EQ(client.utf8(), "dkssud ");
}

TEST_F(CompositionTest, AfterTheCaretMovedAToggleOnlyFlipsTheLanguage) {
  press("dkssud ");
  client.type(u"x");
  client.backspace();
  // The caret now stands inside 안녕, no longer behind the committed space.
  client.select(Range{1, 0});
  const std::uint8_t before = drv_lang(session.get());
  press("TT");
  EXPECT_EQ(client.utf8(), "안녕 ");
  EXPECT_EQ(rewrites(), 0u);
  EXPECT_EQ(drv_lang(session.get()), before);  // flipped twice
}

TEST_F(CompositionTest, AChromiumClientAccumulatesItsCommitsUpTo48Units) {
  useChromium();
  press("dkssud ");
  EXPECT_EQ(comp->spaceCommit(), (IMEComposition::Span{Range{0, 3}, u"안녕 "}));
  press("gktpdy ");
  // The second commit extends the first: 3 units and 4 more, still starting at 0.
  EXPECT_EQ(comp->spaceCommit(), (IMEComposition::Span{Range{0, 7}, u"안녕 하세요 "}));
  // No text before the caret was read beyond our own commits.
  for (const FakeTextClient::Record& r : client.calls()) {
    if (r.call == Call::stringFromRange) {
      EXPECT_EQ(r.range.location, 0) << r.range.length;
    }
  }

  // Past 48 units the record starts afresh with the last word.
  useChromium();
  client.setText(u"");
  press("abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrst ");
  const std::int64_t first = static_cast<std::int64_t>(client.text().size());
  // Three more units have to pass the limit, or the check below would prove nothing.
  ASSERT_GT(first + 3, 48);
  press("dkssud ");
  ASSERT_EQ(client.text().substr(static_cast<std::size_t>(first)), u"안녕 ");
  EXPECT_EQ(comp->spaceCommit(), (IMEComposition::Span{Range{first, 3}, u"안녕 "}));
}

TEST_F(CompositionTest, AClientWithoutRangesTypesButIsNeverRewritten) {
  client.setNoRanges(true);
  press("dkssudgktpdy ");
  EXPECT_EQ(client.utf8(), "안녕하세요 ");
  // Both sequences rewrite text in a client with ranges: the double toggle and the keys that join
  // into 령.
  press("TTrf Bud ");
  EXPECT_EQ(rewrites(), 0u);
}

TEST_F(CompositionTest, ConvertTakesTheLastWordBeforeTheCaretOnly) {
  client.setText(u"dkssud dkssud");
  comp->convertBeforeCaret(client, session.get());
  EXPECT_EQ(client.utf8(), "dkssud 안녕");
  // The last word starts behind "dkssud ", at 7, and has 6 letters.
  EXPECT_EQ(client.calls().back(),
            (FakeTextClient::Record{Call::insertText, Range{7, 6}, u"안녕"}));

  std::string word;
  while (word.size() < 65) word += "dkssud";
  // The two lengths straddle the limit: a word of 64 letters is converted, one of 65 is left
  // alone.
  for (std::size_t length : {64u, 65u}) {
    client.setText(Utf16::fromUtf8(" " + word.substr(0, length)));
    client.clearCalls();
    comp->convertBeforeCaret(client, session.get());
    EXPECT_EQ(client.count(Call::insertText), length < 65 ? 1u : 0u) << length;
  }

  // A selection converts as a whole.
  client.setText(u"rksk dkssud");
  client.select(Range{0, 4});
  comp->convertBeforeCaret(client, session.get());
  EXPECT_EQ(client.utf8(), "가나 dkssud");
}

TEST_F(CompositionTest, SwitchLanguageCommitsOverTheTextBeforeTheCaretWhenTheMarkIsHidden) {
  client.setHidesMarkedText(true);
  press("dkssud");
  // With no mark to read, the composition has to find its word in the text before the caret.
  EXPECT_EQ(comp->markedStart(), std::nullopt);
  EXPECT_TRUE(comp->switchLanguage(client, session.get()));
  EXPECT_EQ(client.utf8(), "안녕");
  EXPECT_EQ(client.marked(), Range{});
  EXPECT_EQ(client.calls().back(),
            (FakeTextClient::Record{Call::insertText, Range{0, 2}, u"안녕"}));
  EXPECT_EQ(drv_lang(session.get()), DRV_LANG_ENGLISH);
  EXPECT_TRUE(comp->manualWord());

  // Text before the caret that is not the word: nothing is committed over it.
  press("gksrmf");
  client.edit(Range{2, 2}, u"xy");
  client.clearCalls();
  comp->switchLanguage(client, session.get());
  // The text there is no longer the word, so a commit would overwrite what the application wrote.
  EXPECT_EQ(client.count(Call::insertText), 0u);
}

}  // namespace
}  // namespace DrovanelIMETest

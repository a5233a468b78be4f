/*
 * Drives IBusTextClient with a logging output in place of an IBus engine. The tests compare the
 * exact sends, in order, with the client's own copy of the text, because the two have to agree
 * after an edit. Many texts start with an emoji, which is one character but two UTF-16 units, so a
 * mix-up of the two counts shows as a wrong number.
 */
#include "IBusTextClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DrovanelPlatform {
namespace {

// Applies what the engine sends as a client would, and logs it.
struct Sent final : IBusOutput {
  // One entry for each send, in call order. An empty preedit logs as "preedit  0", with two
  // spaces.
  std::vector<std::string> log;
  void preedit(const std::string& utf8, unsigned cursor) override {
    log.push_back("preedit " + utf8 + " " + std::to_string(cursor));
  }
  void commit(const std::string& utf8) override { log.push_back("commit " + utf8); }
  void deleteSurrounding(int offset, unsigned n) override {
    log.push_back("delete " + std::to_string(offset) + " " + std::to_string(n));
  }
};

TEST(IBusTextClient, CharacterOffsetsAndUnits) {
  const std::u16string text = u"a😀한b";  // a, a surrogate pair, Hangul, b
  struct Row {
    std::size_t chars, units;
  };
  // The last row asks for 9 characters of a 4-character text and is clipped to its 5 units. It has
  // no way back, since 5 units are 4 characters, so the reverse check skips it.
  for (const Row& r : {Row{0, 0}, Row{1, 1}, Row{2, 3}, Row{3, 4}, Row{4, 5}, Row{9, 5}}) {
    EXPECT_EQ(IBusChars::unitsOfChars(text, r.chars), r.units) << r.chars;
    if (r.chars <= 4) {
      EXPECT_EQ(IBusChars::charsOfUnits(text, r.units), r.chars) << r.units;
    }
  }
}

TEST(IBusTextClient, ProgramOfClientName) {
  EXPECT_EQ(IBusChars::programOfClient("gtk3-im:gnome-terminal-server"), "gnome-terminal-server");
  EXPECT_EQ(IBusChars::programOfClient("gedit"), "gedit");
  // A colon with nothing after it names no program, the same as an empty name.
  EXPECT_EQ(IBusChars::programOfClient("xim:"), std::nullopt);
  EXPECT_EQ(IBusChars::programOfClient(""), std::nullopt);
  Sent sent;
  IBusTextClient client(sent);
  EXPECT_EQ(client.bundleIdentifier(), std::nullopt);
  client.setClientName("gtk4-im:org.gnome.TextEditor");
  EXPECT_EQ(client.bundleIdentifier(), "org.gnome.TextEditor");
}

TEST(IBusTextClient, RangesOverSurroundingTextAndPreedit) {
  Sent sent;
  IBusTextClient client(sent);
  client.setSurroundingCapability(true);
  client.setSurroundingText("😀 안녕", 4, 4);  // cursor after the four characters
  // Four characters are five units here, because the emoji takes two.
  EXPECT_EQ(client.selectedRange(), (Range{5, 0}));
  EXPECT_EQ(client.markedRange().found(), false);
  client.setMarkedText({u"하"}, {1, 0}, noReplacement);
  EXPECT_EQ(client.markedRange(), (Range{5, 1}));
  // The cursor is one unit into the preedit that starts at 5, so it is at 6.
  EXPECT_EQ(client.selectedRange(), (Range{6, 0}));
  Range actual;
  EXPECT_EQ(client.stringFromRange({0, 6}, actual), u"😀 안녕하");
  EXPECT_EQ(actual, (Range{0, 6}));
  // Text and preedit together are 6 units, so from location 4 only 2 of the 9 asked for remain.
  EXPECT_EQ(client.stringFromRange({4, 9}, actual), u"녕하");
  EXPECT_EQ(actual, (Range{4, 2}));
  EXPECT_EQ(sent.log, (std::vector<std::string>{"preedit 하 1"}));
}

// Each row gives a replacement range, whether a preedit is shown, the sends expected and the text
// left. The text before the edit is 5 units with the cursor at its end. {3, 3} covers 안녕 and the
// preedit, so two characters go; {0, 2} ends before the cursor and {3, 9} ends at 12, past the
// text, so neither deletes anything.
TEST(IBusTextClient, ReplacementsBecomeDeletionsInCharacters) {
  struct Row {
    const char* name;
    Range replacement;
    bool marked;
    std::vector<std::string> log;
    std::u16string after;
  };
  const std::vector<Row> rows = {
      {"commit over the preedit", noReplacement, true, {"preedit  0", "commit X"}, u"😀 안녕X"},
      {"retro delete before the preedit",
       {3, 3},
       true,
       {"preedit  0", "delete -2 2", "commit X"},
       u"😀 X"},
      {"retro delete of an emoji and more", {0, 5}, false, {"delete -4 4", "commit X"}, u"X"},
      {"a range the cursor cannot reach", {0, 2}, false, {"commit X"}, u"😀 안녕X"},
      {"a range past the text", {3, 9}, false, {"commit X"}, u"😀 안녕X"},
  };
  for (const Row& r : rows) {
    Sent sent;
    IBusTextClient client(sent);
    client.setSurroundingCapability(true);
    client.setSurroundingText("😀 안녕", 4, 4);
    if (r.marked) client.setMarkedText({u"하"}, {1, 0}, noReplacement);
    // Drops the preedit sent during setup, so the log holds only what insertText sends.
    sent.log.clear();
    client.insertText(u"X", r.replacement);
    EXPECT_EQ(sent.log, r.log) << r.name;
    EXPECT_EQ(client.text(), r.after) << r.name;
    // The cursor starts at the end of the text in these rows, so after the insertion it is at the
    // end again.
    EXPECT_EQ(client.caret(), r.after.size()) << r.name;
    EXPECT_EQ(client.markedRange().found(), false) << r.name;
  }
}

// The deletion must come first, while the cursor is still where the client last reported it. It
// moves the cursor to 0, so the new preedit is at {0, 2}.
TEST(IBusTextClient, MarkedTextWithReplacementDeletesThenShows) {
  Sent sent;
  IBusTextClient client(sent);
  client.setSurroundingCapability(true);
  client.setSurroundingText("dks ", 4, 4);
  client.setMarkedText({u"안 "}, {2, 0}, {0, 4});
  EXPECT_EQ(sent.log, (std::vector<std::string>{"delete -4 4", "preedit 안  2"}));
  EXPECT_EQ(client.markedRange(), (Range{0, 2}));
}

TEST(IBusTextClient, MovedWindowDeletesNothing) {
  // The composition remembers a word at 4..6; the client's next window
  // starts later, so the same locations now name other text.
  Sent sent;
  IBusTextClient client(sent);
  client.setSurroundingCapability(true);
  client.setSurroundingText("abc 안녕 ", 7, 7);
  client.setSurroundingText("안녕 ", 3, 3);
  Range actual;
  // The new text is only 3 units long, so location 4 lies beyond its end and reads as no text.
  EXPECT_EQ(client.stringFromRange({4, 3}, actual), std::nullopt);
  sent.log.clear();
  client.insertText(u"x", {4, 3});
  EXPECT_EQ(sent.log, (std::vector<std::string>{"commit x"}));
}

// Without the capability the copy starts empty at location 0 and grows only by the client's own
// edits. Ranges still work on it, while reading text is refused.
TEST(IBusTextClient, WithoutCapabilityNoTextButOwnRanges) {
  Sent sent;
  IBusTextClient client(sent);
  EXPECT_FALSE(client.givesText());
  client.setMarkedText({u"안"}, {1, 0}, noReplacement);
  Range actual;
  EXPECT_EQ(client.stringFromRange({0, 1}, actual), std::nullopt);
  EXPECT_EQ(client.markedRange(), (Range{0, 1}));
  client.insertText(u"안 ", noReplacement);
  // The two units just inserted put the cursor at 2.
  EXPECT_EQ(client.selectedRange(), (Range{2, 0}));
}

// Sending is on by default, so the preedit goes out first; the log is cleared to show that the
// later insertion sends nothing yet still reaches the copy.
TEST(IBusTextClient, AfterFocusOutNothingIsSentButTheCopyFollows) {
  Sent sent;
  IBusTextClient client(sent);
  client.setMarkedText({u"안"}, {1, 0}, noReplacement);
  client.setSending(false);
  sent.log.clear();
  client.insertText(u"안", noReplacement);
  EXPECT_TRUE(sent.log.empty());
  EXPECT_EQ(client.text(), u"안");
}

}  // namespace
}  // namespace DrovanelPlatform

/*
 * Drives the accessibility reader against a real GTK window in a child process, with xdotool
 * supplying focus and keys. Focus and edits reach the test through the GLib loop, so changes are
 * waited for with pumpUntil before they are checked. It needs a running display and accessibility
 * bus.
 */
#include "linux/desktop/AtspiAccessibility.h"

#include <gtest/gtest.h>

#include "GtkClient.h"

namespace DrovanelPlatform {
namespace {

using DrovanelPlatformTest::run;

// Members are destroyed from the last to the first, so the client and the reader go before the
// loop whose context the reader was given.
struct Fixture {
  SystemClock clock;
  GLibLoop loop{clock};
  std::unique_ptr<AtspiAccessibility> access;
  DrovanelPlatformTest::GtkClient client;

  bool pumpUntil(const std::function<bool()>& ok) {
    return DrovanelPlatformTest::pumpUntil(loop, ok);
  }
  bool start() {
    // The reader exists before the client starts, and the window must be mapped before xdotool can
    // focus it.
    access = std::make_unique<AtspiAccessibility>(loop.context());
    access->promptForTrust();
    if (!client.start(loop)) return false;
    run("xdotool windowfocus --sync " + client.window);
    return pumpUntil([this] { return access->focusedElement() != nullptr; });
  }
};

TEST(AtspiAccessibility, ReadsAndEditsTheFocusedEntry) {
  Fixture f;
  ASSERT_TRUE(f.start());
  EXPECT_TRUE(f.access->isTrusted());
  Element e = f.access->focusedElement();
  EXPECT_EQ(f.access->string(e, "AXRole"), "AXTextField");
  EXPECT_EQ(f.access->string(e, "AXSubrole"), std::nullopt);
  EXPECT_EQ(f.access->string(e, "AXPlaceholderValue"), "Email address");
  EXPECT_EQ(f.access->pid(e), f.client.child->pid);
  // Ranges are a start and a length. The caret stands after the 11 characters of "hello world";
  // {6, 10} below would end at 16.
  ASSERT_EQ(f.access->selectedRange(e), (TextRange{11, 0}));
  EXPECT_EQ(f.access->stringForRange(e, {0, 11}), "hello world");
  EXPECT_EQ(f.access->stringForRange(e, {6, 10}), std::nullopt);  // past the end
  // The caret: the empty range has no height; the character before has.
  auto empty = f.access->boundsForRange(e, {11, 0});
  EXPECT_TRUE(!empty || empty->height <= 0);
  auto before = f.access->boundsForRange(e, {10, 1});
  ASSERT_TRUE(before);
  EXPECT_GT(before->height, 0);
  // Holds on a display whose first screen is 768 pixels high.
  EXPECT_EQ(f.access->firstScreenHeight(), 768);

  // Five steps left from 11 select 6 to 11, which is {6, 5}.
  run("xdotool key --window " + f.client.window +
      " shift+Left shift+Left shift+Left shift+Left shift+Left");
  ASSERT_TRUE(f.pumpUntil([&] { return f.access->selectedRange(e) == TextRange{6, 5}; }));
  EXPECT_EQ(f.access->string(e, "AXSelectedText"), "world");
  EXPECT_TRUE(f.access->setSelectedText(e, "세계"));
  // Ranges count characters: 6 and 2 make 8, though the text is 12 bytes of UTF-8.
  EXPECT_TRUE(f.pumpUntil([&] { return f.access->stringForRange(e, {0, 8}) == "hello 세계"; }));
}

TEST(AtspiAccessibility, APasswordEntryIsSecureAndAFocusMoveIsSeen) {
  Fixture f;
  ASSERT_TRUE(f.start());
  Element first = f.access->focusedElement();
  run("xdotool key --window " + f.client.window + " Tab");
  // The old entry may still be reported until the focus event arrives.
  ASSERT_TRUE(f.pumpUntil([&] {
    Element now = f.access->focusedElement();
    return now && !now->sameAs(*first);
  }));
  Element pw = f.access->focusedElement();
  EXPECT_EQ(f.access->string(pw, "AXSubrole"), "AXSecureTextField");
  EXPECT_EQ(f.access->string(pw, "AXRole"), "AXTextField");
  EXPECT_TRUE(f.access->focusedElement()->sameAs(*pw));
}

}  // namespace
}  // namespace DrovanelPlatform

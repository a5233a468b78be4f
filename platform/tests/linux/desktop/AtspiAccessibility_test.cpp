#include "linux/desktop/AtspiAccessibility.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "../ChildProcess.h"
#include "linux/GLibLoop.h"

namespace DrovanelPlatform {
namespace {

std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

struct Fixture {
  SystemClock clock;
  GLibLoop loop{clock};
  std::unique_ptr<AtspiAccessibility> access;
  std::unique_ptr<DrovanelPlatformTest::ChildProcess> client;
  std::string window;

  bool pumpUntil(const std::function<bool()>& ok) {
    for (int i = 0; i < 50 && !ok(); ++i) {
      loop.postAfter(std::chrono::milliseconds(100), [this] { loop.quit(); });
      loop.run();
    }
    return ok();
  }
  bool start() {
    access = std::make_unique<AtspiAccessibility>(loop.context());
    access->promptForTrust();
    client = std::make_unique<DrovanelPlatformTest::ChildProcess>(
        std::vector<const char*>{DROVANEL_GTK_CLIENT}, SIGTERM);
    if (client->pid <= 0) return false;
    pumpUntil([this] {
      window = run("xdotool search --name drovanel-a11y-test 2>/dev/null | head -n1");
      return !window.empty();
    });
    if (window.empty()) return false;
    run("xdotool windowfocus --sync " + window);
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
  EXPECT_EQ(f.access->pid(e), f.client->pid);
  ASSERT_EQ(f.access->selectedRange(e), (TextRange{11, 0}));
  EXPECT_EQ(f.access->stringForRange(e, {0, 11}), "hello world");
  EXPECT_EQ(f.access->stringForRange(e, {6, 10}), std::nullopt);  // past the end
  // The caret: the empty range has no height; the character before has.
  auto empty = f.access->boundsForRange(e, {11, 0});
  EXPECT_TRUE(!empty || empty->height <= 0);
  auto before = f.access->boundsForRange(e, {10, 1});
  ASSERT_TRUE(before);
  EXPECT_GT(before->height, 0);
  EXPECT_EQ(f.access->firstScreenHeight(), 768);

  run("xdotool key --window " + f.window + " shift+Left shift+Left shift+Left shift+Left shift+Left");
  ASSERT_TRUE(f.pumpUntil([&] { return f.access->selectedRange(e) == TextRange{6, 5}; }));
  EXPECT_EQ(f.access->string(e, "AXSelectedText"), "world");
  EXPECT_TRUE(f.access->setSelectedText(e, "세계"));
  EXPECT_TRUE(f.pumpUntil([&] { return f.access->stringForRange(e, {0, 8}) == "hello 세계"; }));
}

TEST(AtspiAccessibility, APasswordEntryIsSecureAndAFocusMoveIsSeen) {
  Fixture f;
  ASSERT_TRUE(f.start());
  Element first = f.access->focusedElement();
  run("xdotool key --window " + f.window + " Tab");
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

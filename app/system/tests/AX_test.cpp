/*
 * Checks how AX turns an element's selection into requests for text and caret bounds, and how it
 * passes on replacements and the settings URL. The fakes record the ranges asked for and the URLs
 * opened, so the expectations cover the requests as well as the results. The table tests build a
 * fresh Fixture per case, which keeps one case's records out of the next.
 */
#include "AX.h"

#include <gtest/gtest.h>

#include "fake/FakeAccessibility.h"
#include "fake/FakeInputSources.h"
#include "fake/FakeWorkspace.h"

namespace Drovanel {
namespace {

using namespace DrovanelPlatform;

struct Fixture {
  FakeAccessibility access;
  FakeWorkspace workspace;
  FakeInputSources sources;
  AX ax{access, workspace, sources};
};

TEST(AX, TextBeforeCursorAsksUpToTheLimitBeforeTheSelection) {
  // With the selection at 10 and a limit of 4, the range starts at 10 - 4 = 6 and gives "6789";
  // the 3 selected characters stay out. With a limit of 64 the start stops at 0.
  struct Case {
    long location, length, limit;
    TextRange asked;
    std::string text;
  } cases[] = {
      {10, 0, 64, {0, 10}, "0123456789"},
      {10, 3, 4, {6, 4}, "6789"},
      {0, 0, 64, {0, 0}, ""},
  };
  for (const auto& c : cases) {
    Fixture f;
    auto e = f.access.add();
    e->text = "0123456789abc";
    e->selection = TextRange{c.location, c.length};
    EXPECT_EQ(f.ax.textBeforeCursor(e, c.limit), c.text) << c.location;
    EXPECT_EQ(f.access.askedRanges, std::vector<TextRange>{c.asked});
  }
  Fixture f;
  auto e = f.access.add();
  EXPECT_EQ(f.ax.textBeforeCursor(e), std::nullopt);  // no range
  EXPECT_EQ(f.ax.textBeforeCursor(nullptr), std::nullopt);
}

TEST(AX, CaretRectTriesTheCaretThenTheCharacterBefore) {
  // The vertical position is mirrored: 900 - 200 - 20 = 680. An empty caret range gets width 1,
  // while the fallback uses the character's right edge, 10 + 8 = 18, and keeps its width. At
  // location 0 there is no character before, so {0, 1} is asked instead.
  struct Case {
    const char* name;
    long location;
    std::map<std::pair<long, long>, Rect> bounds;
    std::vector<TextRange> asked;
    std::optional<Rect> result;
  } cases[] = {
      {"empty range", 5, {{{5, 0}, {100, 200, 0, 20}}}, {{5, 0}}, Rect{100, 680, 1, 20}},
      {"at 0", 0, {{{0, 1}, {10, 20, 8, 20}}}, {{0, 0}, {0, 1}}, Rect{18, 860, 8, 20}},
      {"zero height",
       5,
       {{{5, 0}, {1, 1, 0, 0}}, {{4, 1}, {10, 20, 8, 20}}},
       {{5, 0}, {4, 1}},
       Rect{18, 860, 8, 20}},
      {"both fail", 5, {{{5, 0}, {1, 1, -1, 10}}}, {{5, 0}, {4, 1}}, std::nullopt},
  };
  for (const auto& c : cases) {
    Fixture f;
    auto e = f.access.add();
    e->selection = TextRange{c.location, 0};
    e->bounds = c.bounds;
    EXPECT_EQ(f.ax.caretRect(e), c.result) << c.name;
    EXPECT_EQ(f.access.askedRanges, c.asked) << c.name;
  }
}

TEST(AX, SelectedTextAndItsReplacement) {
  Fixture f;
  auto e = f.access.add();
  e->text = "hello world";
  e->selection = TextRange{6, 5};
  EXPECT_EQ(f.ax.selectedText(e), "world");
  EXPECT_TRUE(f.ax.replaceSelectedText(e, "there"));
  EXPECT_EQ(e->text, "hello there");
  f.access.failing.insert("setSelectedText");
  EXPECT_FALSE(f.ax.replaceSelectedText(e, "x"));
}

TEST(AX, SettingsOpenOnlyWithAURL) {
  Fixture f;
  f.ax.openAccessibilitySettings();
  // Without a URL the second call opens nothing, so the list keeps its single entry.
  f.access.failing.insert("settingsURL");
  f.ax.openAccessibilitySettings();
  EXPECT_EQ(f.workspace.openedURLs, std::vector<std::string>{"fake://accessibility"});
}

}  // namespace
}  // namespace Drovanel

/*
 * Builds the information sheet in a headless host and checks the laid-out tree, its reactions to
 * input and its rendered image. Most tests call InfoSheet::page with literal values, so no
 * settings model is needed. The version test instead goes through body on a SettingsWorld, which
 * covers the path from bundle values to the text shown.
 */
#include "InfoSheet.h"

#include <gtest/gtest.h>

#include "SettingsWorld.h"
#include "controls/Glass.h"

namespace Drovanel {
namespace {

using DrovanelKit::PackInfo;
using DrovanelUI::Appearance;
using DrovanelUI::BuildContext;

// The subtitle and trailing text of each lexicon row.
std::vector<std::vector<std::string>> lexiconRows(const LayoutTree& t) {
  std::vector<std::vector<std::string>> out;
  // Rows are looked up by title, so the expected tables keep this order: version, Korean, English.
  for (const char* title : {"어휘 버전", "한국어", "영어"})
    out.push_back(textsUnder(t, rowOf(t, title)));
  return out;
}

TEST(InfoSheetTest, LexiconRowsForEachKindOfPackInformation) {
  using Rows = std::vector<std::vector<std::string>>;
  // Without a pack every value is a dash, but a count of zero still reads "0". Version 2026103100
  // appears as 2026.10.31.0, version 7 as plain "7" and version 0 as a dash. The source "mirror"
  // gets the same label as "embedded".
  struct Case {
    const char* name;
    std::optional<PackInfo> pack;
    Rows rows;
  } cases[] = {
      {"no information", std::nullopt,
       Rows{{"", "어휘 버전", "-", "-"}, {"", "한국어", "-"}, {"", "영어", "-"}}},
      {"update pack", PackInfo{2026103100, "2026-10-31", 1234567, 98765, "pack"},
       Rows{{"", "어휘 버전", "업데이트 팩", "2026.10.31.0"},
            {"", "한국어", "1,234,567"},
            {"", "영어", "98,765"}}},
      {"built in", PackInfo{7, std::nullopt, 999, 1000, "embedded"},
       Rows{{"", "어휘 버전", "내장 어휘", "7"}, {"", "한국어", "999"}, {"", "영어", "1,000"}}},
      {"other source", PackInfo{0, std::nullopt, 0, 0, "mirror"},
       Rows{{"", "어휘 버전", "내장 어휘", "-"}, {"", "한국어", "0"}, {"", "영어", "0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrovanelUI::HeadlessHost h(
        {400, 700}, [&](BuildContext&) { return InfoSheet::page("1.4.0", "812", c.pack, [] {}); });
    Rows rows = lexiconRows(h.tree());
    for (auto& row : rows) row[0] = "";  // the icon's glyph
    EXPECT_EQ(rows, c.rows);
  }
}

TEST(InfoSheetTest, VersionLineFromTheBundle) {
  // An empty build and an absent one both drop the parentheses; an absent short version reads
  // "dev".
  struct Case {
    std::optional<std::string> shortVersion, build;
    const char* line;
  } cases[] = {
      {"1.4.0", "812", "앱 버전 1.4.0 (812)"},
      {"1.4.0", "", "앱 버전 1.4.0"},
      {"1.4.0", std::nullopt, "앱 버전 1.4.0"},
      {std::nullopt, std::nullopt, "앱 버전 dev"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WorldOptions o;
    o.shortVersion = c.shortVersion;
    o.build = c.build;
    SettingsWorld w(o);
    w.show([&](BuildContext& ctx) { return InfoSheet{*w.model, [] {}}.body(ctx); });
    EXPECT_GE(w.host->tree().findText(c.line), 0);
    // The engine's own lexicon.
    EXPECT_GE(w.host->tree().findText("내장 어휘"), 0);
  }
}

TEST(InfoSheetTest, CloseIsTheButtonAndTheReturnKey) {
  int closes = 0;
  DrovanelUI::HeadlessHost h({400, 700}, [&](BuildContext&) {
    return InfoSheet::page("1.4.0", "812", std::nullopt, [&] { ++closes; });
  });
  // The click raises the count to 1 and the Return key to 2, so each runs the same callback
  // exactly once.
  h.clickAt(h.centreOf("닫기"));
  EXPECT_EQ(closes, 1);
  h.pressKey(DrovanelUI::Key::returnKey);
  EXPECT_EQ(closes, 2);
  EXPECT_EQ(h.tree()[0].frame.width, 400);
}

TEST(InfoSheetTest, GoldenInBothAppearances) {
  // Each appearance has its own reference image, info_sheet_light.png or info_sheet_dark.png, so a
  // changed layout needs both renewed.
  for (Appearance a : {Appearance::light, Appearance::dark}) {
    DrovanelUI::HeadlessHost h(
        {400, 546},
        [](BuildContext&) {
          return InfoSheet::page("1.4.0", "812",
                                 PackInfo{2026103100, "2026-10-31", 1234567, 98765, "pack"}, [] {});
        },
        a);
    const std::string name =
        std::string("info_sheet_") + (a == Appearance::light ? "light" : "dark");
    const DrovanelUI::GoldenResult r = DrovanelUI::matchGolden(
        h.render(2), std::string(DROVANEL_SETTINGS_GOLDEN_DIR) + "/" + name + ".png");
    EXPECT_TRUE(r.ok) << r.message;
  }
}

}  // namespace
}  // namespace Drovanel

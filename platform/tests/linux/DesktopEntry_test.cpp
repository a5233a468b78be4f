/*
 * Checks the parser of desktop files, the choice of a localised value and the quoting of a program
 * path for an Exec line, each on strings in memory.
 */
#include "linux/DesktopEntry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace DrovanelPlatform::DesktopEntry {
namespace {

TEST(DesktopEntry, ReadsOnlyTheFirstEntryGroup) {
  const std::optional<Entry> e = parse(
      "# comment\n"
      "[Desktop Action new]\nName=Action\n"
      "[Desktop Entry]\r\n"
      "Name = Files\\sand\\\\more\r\n"
      "Name[ko]=파일\n"
      "Name=Second\n"
      "Icon=\n"
      "Comment=bad \xff byte\n"
      "Keywords=a\\;b;\n"
      "bad key=x\n"
      "no equals\n"
      "Name[ko_KR@x=broken\n"
      "[Desktop Entry]\nExec=later\n");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->value("Name"), "Files and\\more");
  EXPECT_EQ(e->value("Name[ko]"), "파일");
  EXPECT_EQ(e->value("Icon"), "");
  EXPECT_EQ(e->value("Comment"), std::nullopt);
  // The escaped semicolon stays as written, because value() does not split lists.
  EXPECT_EQ(e->value("Keywords"), "a\\;b;");
  EXPECT_EQ(e->value("bad key"), std::nullopt);
  EXPECT_EQ(e->value("Exec"), std::nullopt);
  EXPECT_EQ(e->value("Name[ko_KR@x"), std::nullopt);

  EXPECT_FALSE(parse(""));
  EXPECT_FALSE(parse("Name=No group\n[Other]\nName=x\n"));
  EXPECT_TRUE(parse("[Desktop Entry]"));
}

TEST(DesktopEntry, LocalisedValuesFallBackFromTheMostSpecific) {
  Entry e;
  e.set("Name", "Plain");
  e.set("Name[ko]", "ko");
  e.set("Name[ko_KR]", "ko_KR");
  e.set("Name[sr@latin]", "sr@latin");
  // The encoding is ignored. For sr_RS@latin the search passes the absent sr_RS forms and finds
  // sr@latin, while plain sr_RS must not take a value with a modifier.
  const std::pair<std::string, std::string> cases[] = {
      {"ko_KR.UTF-8", "ko_KR"}, {"ko_KP.UTF-8", "ko"}, {"ko", "ko"},  {"sr_RS@latin", "sr@latin"},
      {"sr_RS", "Plain"},       {"C", "Plain"},        {"", "Plain"}, {"en_US.UTF-8", "Plain"},
  };
  for (const auto& [locale, want] : cases) EXPECT_EQ(e.localized("Name", locale), want) << locale;
  EXPECT_EQ(Entry().localized("Name", "ko_KR"), std::nullopt);
}

TEST(DesktopEntry, ExecArgumentsAreQuotedThenEscaped) {
  // Quoting puts a backslash before " ` $ and \, then escaping doubles each backslash: a quote
  // ends up behind two, and a backslash becomes four. A percent sign is doubled, as a single one
  // starts a field code. A line break or NUL gives no result.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"/usr/bin/drovanel", R"("/usr/bin/drovanel")"},
      {"/opt/My Apps/드로", R"("/opt/My Apps/드로")"},
      {R"(/a"b`c$d\e)", R"("/a\\"b\\`c\\$d\\\\e")"},
      {"/100%/x", R"("/100%%/x")"},
      {"/a\nb", std::nullopt},
      {std::string("/a\0b", 4), std::nullopt},
  };
  for (const auto& [arg, want] : cases) EXPECT_EQ(execArgument(arg), want) << arg;
}

}  // namespace
}  // namespace DrovanelPlatform::DesktopEntry

/*
 * Checks the case folding behind the app list's order, first each code point against the system's
 * Unicode table, then whole UTF-8 strings through the comparison. The first test needs that table
 * installed and fails without it.
 */
#include "CaseFold.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace Drovanel {
namespace {

// Debian's unicode-data package.
constexpr const char* caseFoldingFile = "/usr/share/unicode/CaseFolding.txt";

TEST(SimpleFoldTest, EveryScalarFoldsAsTheUnicodeTableSays) {
  std::ifstream in(caseFoldingFile);
  ASSERT_TRUE(in) << caseFoldingFile;
  std::map<char32_t, char32_t> folds;
  std::string line;
  while (std::getline(in, line)) {
    // "0041; C; 0061; # note" becomes the fields "0041", " C" and " 0061". The blanks stay, hence
    // " C" below, and stoul skips the one before the number.
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    std::string code, status, mapping;
    if (!std::getline(fields, code, ';') || !std::getline(fields, status, ';') ||
        !std::getline(fields, mapping, ';')) {
      continue;
    }
    // Only common and simple mappings count; full ones can give several letters and the Turkic
    // ones are language-bound.
    if (status != " C" && status != " S") continue;
    folds[char32_t(std::stoul(code, nullptr, 16))] = char32_t(std::stoul(mapping, nullptr, 16));
  }
  // Guards against a table that was read but not understood, which would leave nearly nothing to
  // compare.
  ASSERT_GT(folds.size(), 1400u);
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const auto it = folds.find(c);
    const char32_t want = it == folds.end() ? c : it->second;
    ASSERT_EQ(simpleFold(c), want) << std::hex << std::uint32_t(c);
  }
}

TEST(CompareFoldedTest, CaselessThenCodePointOrder) {
  struct Case {
    const char* a;
    const char* b;
    int want;
  } cases[] = {
      {"Blender", "blender", 0},
      {"adobe Photoshop", "Blender", -1},  // plain byte order would put "B" first
      {"ÉCRAN", "écran", 0},
      {"Ωmega", "ωmega", 0},
      {"Straße", "STRASSE", 1},  // simple folding keeps ß one letter, after s
      {"Zoom", "Ábc", -1},       // code points, not a locale's alphabet
      {"게임", "Game", 1},
      {"Steam", "Steam Link", -1},
      {"", "", 0},
      {"\xff", "\xef\xbf\xbd", 0},  // a malformed byte reads as U+FFFD
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " | " + c.b);
    EXPECT_EQ(compareFolded(c.a, c.b), c.want);
    // Swapping the arguments must flip the sign, as a sort relies on it.
    EXPECT_EQ(compareFolded(c.b, c.a), -c.want);
  }
}

}  // namespace
}  // namespace Drovanel

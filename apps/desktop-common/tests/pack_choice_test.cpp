/*
 * Checks how the name of a pack file becomes a comparable number and how one pack is picked from
 * several candidates. Both functions are called on plain name strings, with a lambda in place of
 * the real loader, so no pack file is opened.
 */
#include "pack_choice.h"

#include <gtest/gtest.h>

namespace s = drovanel_desktop::session;

namespace {

TEST(PackChoice, VersionOfAName) {
  // Each part after the first takes two decimal digits: 2026.9.1.1 gives
  // ((2026*100+9)*100+1)*100+1 = 2026090101, so a later date compares larger.
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"drovanel-lexicon-2026.12.31.1.dvpk", 2026123101},
      {"/a/b/drovanel-lexicon-2026.9.1.1.dvpk", 2026090101},
      {"C:\\p\\drovanel-lexicon-1.0.0.0.dvpk", 1000000},
      {"drovanel-lexicon-2026.12.31.dvpk", std::nullopt},  // three numbers
      {"drovanel-lexicon-1.2.3.4.5.dvpk", std::nullopt},
      {"drovanel-lexicon-1..3.4.dvpk", std::nullopt},
      {"drovanel-lexicon-1.2.3.x.dvpk", std::nullopt},
      {"drovanel-lexicon-+1.2.3.4.dvpk", std::nullopt},
      {"drovanel-lexicon-1.2.3.4.dvrp", std::nullopt},
      {"drovanel-rules-1.2.3.4.dvpk", std::nullopt},
      // would overflow 32 bits, fits in 64
      {"drovanel-lexicon-99999.0.0.0.dvpk", 99999000000},
      // would overflow 64 bits
      {"drovanel-lexicon-99999999999999.0.0.0.dvpk", std::nullopt},
      {"drovanel-lexicon-1.2.3.99999999999999999999.dvpk", std::nullopt},
  };
  for (const auto& [name, want] : cases) EXPECT_EQ(s::pack_version(name), want) << name;
}

TEST(PackChoice, GoesDownTheCandidatesUntilOneLoads) {
  struct Case {
    std::vector<std::string> candidates;
    std::int64_t loaded;
    // Names handed to the loader, in order; one without a valid version, such as three, must not
    // appear.
    std::vector<std::string> tried;
    std::optional<std::string> chosen;
  };
  const std::string a = "drovanel-lexicon-2026.12.1.1.dvpk";     // loads
  const std::string bogus = "drovanel-lexicon-2027.1.1.1.dvpk";  // refused
  const std::string three = "drovanel-lexicon-2028.1.1.dvpk";
  const Case cases[] = {
      {{bogus, a}, 0, {bogus, a}, a},
      {{three, a}, 0, {a}, a},
      {{a}, 2026120101, {}, std::nullopt},              // equal version
      {{bogus, a}, 2026120101, {bogus}, std::nullopt},  // the rest is not newer
      {{}, 0, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    std::vector<std::string> tried;
    const auto chosen = s::load_newest(c.candidates, c.loaded, [&](const std::string& p) {
      tried.push_back(p);
      // The loader answers with the version it loaded, or with a negative number for a refusal,
      // after which the next candidate gets its turn if it is newer than the loaded one.
      return p == a ? 2026120101 : -3;
    });
    EXPECT_EQ(tried, c.tried);
    EXPECT_EQ(chosen, c.chosen);
  }
}

}  // namespace

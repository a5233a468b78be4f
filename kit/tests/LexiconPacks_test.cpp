/*
 * Tables and small folder set-ups pin down how lexicon packs and rules files are found by name,
 * ordered by version and handed to a loader. Helpers build the file names, Folder puts files on
 * disk, and FakeLoader answers in the engine's place while recording the paths it was given. The
 * tests climb in steps: reading a version from a name, comparing two versions, listing candidates
 * over several folders, then loading. Loading is judged by both the returned LoadResult and the
 * recorded order of tries, since a right result could still hide a needless or misordered try.
 */
#include "LexiconPacks.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "drovanel/testing/temp_dir.h"

namespace DrovanelKit {
namespace {

namespace fs = std::filesystem;
using LexiconPacks::Version;

// The version text goes in unchecked, so the tables can also build malformed names such as
// pack("..").
std::string pack(std::string_view version) {
  return std::string(LexiconPacks::prefix) + std::string(version) +
         std::string(LexiconPacks::suffix);
}
std::string rules(std::string_view version) {
  return "drovanel-rules-" + std::string(version) + ".dvrp";
}

// A temporary folder to put files in.
struct Folder {
  drovanel_testing::TempDir tmp;
  fs::path path() const { return tmp.path(); }
  // The name may hold a subfolder, as in "user/" plus a file name; LoadNewestTable creates those
  // subfolders before it writes.
  void write(const std::string& name, const std::string& text) const {
    drovanel_testing::write_file(tmp / name, text);
  }
};

// Answers with a code per file name; accepts unlisted files with version 1.
class FakeLoader : public PackLoader {
 public:
  // Codes are keyed by bare file name, so the same name in two folders gets the same answer.
  explicit FakeLoader(std::map<std::string, std::int32_t> codes = {}) : codes_(std::move(codes)) {}
  std::int32_t loadPack(const fs::path& at) override {
    packs.push_back(at);
    auto it = codes_.find(at.filename().string());
    // The default 1 matches no number that signedNumber gives in these tests, so a pack expected
    // to load needs its own entry in codes.
    return it == codes_.end() ? 1 : it->second;
  }
  std::int32_t loadRules(const fs::path& at) override {
    rulesLoaded.push_back(at);
    // Rules are refused here whatever the file, which lets a test show that a refusal leaves the
    // LoadResult untouched.
    return -3;
  }
  // Paths in the order of the calls, refused ones included; the tests compare whole lists, so an
  // extra or repeated try fails them.
  std::vector<fs::path> packs;
  std::vector<fs::path> rulesLoaded;

 private:
  std::map<std::string, std::int32_t> codes_;
};

TEST(LexiconPacks, VersionPartsTable) {
  struct Case {
    std::string name;
    std::optional<Version> want;
  };
  // Empty parts are skipped ("1..2." gives 1, 2), and a part may carry one sign, so "+2" is 2 but
  // "+-2" spoils the name. One bad part voids the whole version, as does a number one past the
  // int64 maximum or a name left with no number. Prefix and suffix must match in case, and nothing
  // may follow the suffix.
  const Case cases[] = {
      {pack("2026.10.31.1"), Version{2026, 10, 31, 1}},
      {pack("1.10"), Version{1, 10}},
      {pack("7"), Version{7}},
      {pack("1..2."), Version{1, 2}},
      {pack(".3"), Version{3}},
      {pack("-1.+2"), Version{-1, 2}},
      {pack("9223372036854775807"), Version{9223372036854775807}},
      {pack("9223372036854775808"), std::nullopt},
      {pack("2026.x.1"), std::nullopt},
      {pack("1.2a"), std::nullopt},
      {pack("1.+-2"), std::nullopt},
      {pack("1.+"), std::nullopt},
      {pack("1. 2"), std::nullopt},
      {pack(""), std::nullopt},
      {pack(".."), std::nullopt},
      {pack("2026.10.31.1") + ".bak", std::nullopt},
      {"Drovanel-lexicon-1.dvpk", std::nullopt},
      {"drovanel-lexicon-1.DVPK", std::nullopt},
      {rules("1"), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(LexiconPacks::versionParts(c.name), c.want) << c.name;
}

TEST(LexiconPacks, NewerTable) {
  struct Case {
    Version a, b;
    bool want;
  };
  // Parts compare as numbers from the left, so 1.10 beats 1.9. A missing part counts as zero: 1.2
  // and 1.2.0 are equal, neither being newer, and the empty version beats 0.-1 because 0 is
  // greater than -1. Equal pairs must give false both ways round, or the sort built on this order
  // breaks.
  const Case cases[] = {
      {{2026, 10, 31, 2}, {2026, 10, 31, 1}, true},
      {{2026, 10, 31, 1}, {2026, 10, 31, 2}, false},
      {{1, 10}, {1, 9}, true},
      {{1, 9}, {1, 10}, false},
      {{1, 2}, {1, 2, 0}, false},
      {{1, 2, 0}, {1, 2}, false},
      {{1, 2, 1}, {1, 2}, true},
      {{1, 2}, {1, 2, 1}, false},
      {{2}, {1, 99}, true},
      {{}, {}, false},
      {{0, -1}, {}, false},
      {{}, {0, -1}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(LexiconPacks::newer(c.a, c.b), c.want);
}

TEST(LexiconPacks, CandidatesNewestFirst) {
  Folder user, bundled;
  // "x" has no readable version, so it must be absent from the result, as must the .bak file and
  // the rules file below.
  for (auto v : {"2026.10.31.1", "2026.11.2.1", "1.9", "1.10", "1.2", "x"}) user.write(pack(v), "");
  user.write(pack("1.2.0"), "");
  user.write(pack("2026.10.31.1") + ".bak", "");
  user.write(rules("2026.12.1"), "");
  for (auto v : {"2026.11.2.1", "1.2"}) bundled.write(pack(v), "");
  fs::create_directory(user.path() / pack("3"));  // the loader decides what a file is

  // Newest version first; among equal versions the earlier folder wins, then name order within a
  // folder. So user 1.2.0 and 1.2 both precede bundled 1.2, and "1.2.0" comes before "1.2" because
  // after "1.2." the character 0 sorts before the d of the suffix.
  const std::vector<fs::path> want{
      user.path() / pack("2026.11.2.1"),  bundled.path() / pack("2026.11.2.1"),
      user.path() / pack("2026.10.31.1"), user.path() / pack("3"),
      user.path() / pack("1.10"),         user.path() / pack("1.9"),
      user.path() / pack("1.2.0"),        user.path() / pack("1.2"),  // name order
      bundled.path() / pack("1.2"),
  };
  // A folder that does not exist adds nothing and does not stop the folders after it from being
  // listed.
  EXPECT_EQ(LexiconPacks::candidates({user.path(), user.path() / "missing", bundled.path()}), want);
  EXPECT_TRUE(LexiconPacks::candidates({}).empty());
}

// Many equal versions: the ordering must stay strict and weak for the sort.
TEST(LexiconPacks, CandidatesWithManyEqualVersions) {
  Folder a, b;
  std::string zeros;
  // The zeros grow after each round, so the names run from 5 to 5 followed by 39 times ".0", all
  // of them equal versions.
  for (int i = 0; i < 40; ++i, zeros += ".0") {
    a.write(pack("5" + zeros), "");
    b.write(pack("5" + zeros), "");
  }
  std::vector<fs::path> got = LexiconPacks::candidates({a.path(), b.path()});
  // This must stop the test on a wrong size, since the loop below indexes up to 79.
  ASSERT_EQ(got.size(), 80u);
  for (std::size_t i = 0; i < 80; ++i)
    EXPECT_EQ(got[i].parent_path(), i < 40 ? a.path() : b.path()) << i;
}

// Rules names are read more leniently than pack names: a part that is no number is dropped instead
// of voiding the name. The numeric order still holds, so 2026.1.10 beats both 2026.1.9 and
// 2026.1.5, and the 2027 pack does not count as rules.
TEST(LexiconPacks, NewestRules) {
  Folder first, second;
  first.write(rules("2026.1.5"), "");
  first.write(rules("2026.1.10"), "");
  first.write(rules("2026.1.x.9"), "");  // 2026.1.9
  first.write(pack("2027.1.1"), "");
  second.write(rules("2026.1.10"), "");
  second.write(rules("2026.1.10.0"), "");
  EXPECT_EQ(LexiconPacks::newestRules({first.path(), second.path()}),
            first.path() / rules("2026.1.10"));
  // Equal versions: the first in the folder's listing, which is in name order.
  EXPECT_EQ(LexiconPacks::newestRules({second.path(), first.path()}),
            second.path() / rules("2026.1.10.0"));

  Folder odd;
  odd.write(rules("beta"), "");  // no number: the empty version
  EXPECT_EQ(LexiconPacks::newestRules({odd.path()}), odd.path() / rules("beta"));
  // 0.1 beats the empty version of "beta", which compares as zeros; "beta" is chosen above just
  // because nothing else is there.
  odd.write(rules("0.1"), "");
  EXPECT_EQ(LexiconPacks::newestRules({odd.path()}), odd.path() / rules("0.1"));
  EXPECT_EQ(LexiconPacks::newestRules({odd.path() / "missing"}), std::nullopt);
}

TEST(LexiconPacks, LoadNewestTable) {
  struct Case {
    const char* name;
    std::vector<std::string> userFiles, bundledFiles;
    std::map<std::string, std::int32_t> codes;
    // Relative to the root of the case; nothing means that no pack was accepted.
    std::optional<std::string> loaded;  // "user/..." or "bundled/..."
    std::optional<std::int32_t> version;
    // Keyed by bare file name, so a name refused in both folders leaves one entry although it was
    // tried twice.
    std::map<std::string, std::int32_t> rejected;
    // The exact paths passed to loadPack, in order. A pack turned down by its name alone appears
    // in rejected but not here.
    std::vector<std::string> tried;
  };
  // A pack counts as loaded when the loader's code equals the number its name stands for. For the
  // renamed pack, 2026.12.1.1 stands for 2026120101 but the loader answers 2026103101, so it is
  // recorded as versionMismatch and the search goes on to the next candidate. Codes of zero or
  // below are recorded as they came. The search ends at the first accepted pack, so the bundled
  // copies in the second case are not tried.
  const Case cases[] = {
      {"refused newest, accepted older",
       {pack("2026.11.2.1"), pack("2026.10.31.1")},
       {},
       {{pack("2026.11.2.1"), -3}, {pack("2026.10.31.1"), 2026103101}},
       "user/" + pack("2026.10.31.1"),
       2026103101,
       {{pack("2026.11.2.1"), -3}},
       {"user/" + pack("2026.11.2.1"), "user/" + pack("2026.10.31.1")}},
      {"user folder before bundled",
       {pack("2026.1.10.1")},
       {pack("2026.1.10.1"), pack("2026.1.9.1")},
       {{pack("2026.1.10.1"), 2026011001}},
       "user/" + pack("2026.1.10.1"),
       2026011001,
       {},
       {"user/" + pack("2026.1.10.1")}},
      {"same name refused in both folders",
       {pack("2026.2.1.1")},
       {pack("2026.2.1.1"), pack("2026.1.1.1")},
       {{pack("2026.2.1.1"), -5}, {pack("2026.1.1.1"), 2026010101}},
       "bundled/" + pack("2026.1.1.1"),
       2026010101,
       {{pack("2026.2.1.1"), -5}},
       {"user/" + pack("2026.2.1.1"), "bundled/" + pack("2026.2.1.1"),
        "bundled/" + pack("2026.1.1.1")}},
      {"everything refused",
       {pack("2026.2.1.1")},
       {pack("2026.1.1.1")},
       {{pack("2026.2.1.1"), -4}, {pack("2026.1.1.1"), -6}},
       std::nullopt,
       std::nullopt,
       {{pack("2026.2.1.1"), -4}, {pack("2026.1.1.1"), -6}},
       {"user/" + pack("2026.2.1.1"), "bundled/" + pack("2026.1.1.1")}},
      {"zero counts as refused",
       {pack("2026.1.1.1")},
       {},
       {{pack("2026.1.1.1"), 0}},
       std::nullopt,
       std::nullopt,
       {{pack("2026.1.1.1"), 0}},
       {"user/" + pack("2026.1.1.1")}},
      // An older genuine pack renamed to a newer version used to win.
      {"renamed older pack refused, the genuine one kept",
       {pack("2026.12.1.1"), pack("2026.10.31.1")},
       {},
       {{pack("2026.12.1.1"), 2026103101}, {pack("2026.10.31.1"), 2026103101}},
       "user/" + pack("2026.10.31.1"),
       2026103101,
       {{pack("2026.12.1.1"), LexiconPacks::versionMismatch}},
       {"user/" + pack("2026.12.1.1"), "user/" + pack("2026.10.31.1")}},
      {"a name no pack can sign for is not loaded",
       {pack("1.10"), pack("2026.13.1.1")},
       {},
       {},
       std::nullopt,
       std::nullopt,
       {{pack("1.10"), LexiconPacks::versionMismatch},
        {pack("2026.13.1.1"), LexiconPacks::versionMismatch}},
       {}},
      {"empty folders", {}, {}, {}, std::nullopt, std::nullopt, {}, {}},
  };
  for (const Case& c : cases) {
    Folder root;
    // Both folders exist even when a case puts no files in them, so "empty folders" tests empty
    // ones and not absent ones.
    fs::create_directories(root.path() / "user");
    fs::create_directories(root.path() / "bundled");
    for (const std::string& f : c.userFiles) root.write("user/" + f, "");
    for (const std::string& f : c.bundledFiles) root.write("bundled/" + f, "");
    FakeLoader loader(c.codes);
    LexiconPacks::LoadResult got = LexiconPacks::loadNewest(
        loader, std::vector<fs::path>{root.path() / "user", root.path() / "bundled"});
    LexiconPacks::LoadResult want;
    if (c.loaded) want.loaded = root.path() / *c.loaded;
    want.version = c.version;
    want.rejected = c.rejected;
    // The whole result is compared, so a leftover version or a stray rejected entry fails the case
    // too.
    EXPECT_EQ(got, want) << c.name;
    std::vector<fs::path> tried;
    for (const std::string& t : c.tried) tried.push_back(root.path() / t);
    EXPECT_EQ(loader.packs, tried) << c.name;
    EXPECT_TRUE(loader.rulesLoaded.empty()) << c.name;
  }
}

TEST(LexiconPacks, SignedNumberTable) {
  // The number is year, month, day and a counter written side by side: 2026.10.31.5 gives 2026 *
  // 1000000 + 10 * 10000 + 31 * 100 + 5 = 2026103105. Exactly four parts are needed. Years 2000
  // and 2100 pass and 1999 does not; month 13, day 32 and the counters 0 and 100 are refused, as
  // they would not fit their digits or their calendar. The largest value listed, 2100123199, still
  // fits in an int32.
  const std::pair<Version, std::optional<std::int32_t>> cases[] = {
      {{2026, 10, 31, 5}, 2026103105},   {{2000, 1, 1, 1}, 2000010101},
      {{2100, 12, 31, 99}, 2100123199},  {{2026, 13, 1, 1}, std::nullopt},
      {{1999, 1, 1, 1}, std::nullopt},   {{2026, 10, 31, 0}, std::nullopt},
      {{2026, 10, 31}, std::nullopt},    {{2026, 10, 31, 1, 1}, std::nullopt},
      {{2026, 0, 1, 1}, std::nullopt},   {{2026, 1, 32, 1}, std::nullopt},
      {{2026, 1, 1, 100}, std::nullopt},
  };
  for (const auto& [v, want] : cases) EXPECT_EQ(LexiconPacks::signedNumber(v), want) << v.size();
}

// A pack whose header names another version than its file name is refused
// before the engine sees it.
TEST(LexiconPacks, HeaderThatDisagreesWithTheNameIsNotLoaded) {
  // Builds 128 bytes with the mark at the start and the version in bytes 12 to 15, lowest byte
  // first. 2026103101 is 0x78C3E13D, so the bytes are 3D E1 C3 78.
  auto header = [](std::uint32_t version) {
    std::string h(128, '\0');
    h.replace(0, 4, "DVPK");
    for (int i = 0; i < 4; ++i) h[12 + i] = static_cast<char>((version >> (8 * i)) & 0xFF);
    return h;
  };
  Folder user;
  user.write(pack("2026.12.1.1"), header(2026103101));
  user.write(pack("2026.10.31.1"), header(2026103101));
  FakeLoader loader({{pack("2026.10.31.1"), 2026103101}});
  const LexiconPacks::LoadResult got =
      LexiconPacks::loadNewest(loader, std::vector<fs::path>{user.path()});
  // The newer name must be missing here: its header says 2026103101 while its name stands for
  // 2026120101. The empty files of LoadNewestTable have no header to compare and do reach the
  // loader.
  EXPECT_EQ(loader.packs, std::vector<fs::path>{user.path() / pack("2026.10.31.1")});
  EXPECT_EQ(got.loaded, user.path() / pack("2026.10.31.1"));
  EXPECT_EQ(
      got.rejected,
      (std::map<std::string, std::int32_t>{{pack("2026.12.1.1"), LexiconPacks::versionMismatch}}));
}

TEST(LexiconPacks, LoadNewestLoadsTheNewestRulesFirst) {
  Folder user, bundled;
  user.write(rules("2026.1.5"), "");
  bundled.write(rules("2026.1.10"), "");
  FakeLoader loader;
  LexiconPacks::LoadResult got =
      LexiconPacks::loadNewest(loader, std::vector<fs::path>{user.path(), bundled.path()});
  // One try, with the newest file across both folders. After its refusal the older 2026.1.5 is not
  // tried instead.
  EXPECT_EQ(loader.rulesLoaded, std::vector<fs::path>{bundled.path() / rules("2026.1.10")});
  EXPECT_EQ(got, LexiconPacks::LoadResult{});  // a refused rules file is not reported

  FakeLoader none;
  EXPECT_EQ(LexiconPacks::loadNewest(none, std::vector<fs::path>{}), LexiconPacks::LoadResult{});
  EXPECT_TRUE(none.packs.empty());
  EXPECT_TRUE(none.rulesLoaded.empty());
}

}  // namespace
}  // namespace DrovanelKit

/*
 * Pins down the three-way merge of user dictionaries: base is what was last read, mine is the
 * dictionary in memory and theirs is what the file holds now. Tables first fix the rules for a
 * single set and a single count map, then the conflicts between collections of a whole dictionary.
 * The later tests check the cases where one side is unchanged, the shortcut for a file still equal
 * to base, and dict_eq, on which the dictionary tests themselves rely.
 */
#include "dict/dict_merge.h"

#include <gtest/gtest.h>

#include <string>

#include "drovanel/base/json.h"
#include "user_dict_text.h"

namespace dm = drovanel_core::dict;
using drovanel_core::dict::UserDict;
using drovanel_core::dict::WordCounts;
using drovanel_core::dict::WordSet;

using drovanel_test::dict;

namespace {

// These are all eight combinations of x being in base, mine and theirs. Where mine differs from
// base, mine decides; otherwise theirs does. So in true, false, true the word was removed here and
// stays removed, while in true, true, false the other writer removed it and it goes too.
TEST(DictMerge, SetTruthTable) {
  const struct {
    bool base, mine, theirs, result;
  } rows[] = {
      {false, false, false, false}, {false, false, true, true},  {false, true, false, true},
      {false, true, true, true},    {true, false, false, false}, {true, false, true, false},
      {true, true, false, false},   {true, true, true, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.base << r.mine << r.theirs);
    // "other" sits in every set and must survive every row.
    WordSet base{"other"}, mine{"other"}, theirs{"other"};
    if (r.base) base.insert("x");
    if (r.mine) mine.insert("x");
    if (r.theirs) theirs.insert("x");
    WordSet want{"other"};
    if (r.result) want.insert("x");
    EXPECT_EQ(dm::merge_set(base, mine, theirs), want);
  }
}

TEST(DictMerge, MapCountTable) {
  constexpr std::uint32_t kMax = 4294967295u;
  // The result is theirs plus whatever mine rose above base, so 2, 5, 4 gives 4 + (5 - 2) = 7. A
  // lowered count adds nothing: 2, 1, 4 stays 4. A key in base that mine no longer has is dropped
  // even if theirs raised it. A result of zero leaves no entry, and a sum past the 32-bit maximum
  // stops at kMax instead of wrapping.
  const struct {
    WordCounts base, mine, theirs, result;
  } rows[] = {
      {{{"w", 2}}, {{"w", 5}}, {{"w", 4}}, {{"w", 7}}},
      {{{"w", 2}}, {{"w", 1}}, {{"w", 4}}, {{"w", 4}}},
      {{{"w", 2}}, {}, {{"w", 9}}, {}},
      {{{"w", 2}}, {{"w", 3}}, {}, {{"w", 1}}},
      {{{"w", 2}}, {{"w", 2}}, {}, {}},
      {{}, {{"w", 3}}, {}, {{"w", 3}}},
      {{}, {{"w", 3}}, {{"w", 4}}, {{"w", 7}}},
      {{}, {{"w", 0}}, {}, {}},
      {{}, {{"w", 0}}, {{"w", 5}}, {{"w", 5}}},
      {{}, {}, {{"w", 4}}, {{"w", 4}}},
      {{{"w", 0}}, {{"w", kMax}}, {{"w", 10}}, {{"w", kMax}}},
      {{{"w", 1}}, {{"w", kMax}}, {{"w", kMax}}, {{"w", kMax}}},
      {{{"a", 1}, {"b", 1}}, {{"a", 2}}, {{"a", 1}, {"b", 3}, {"c", 1}}, {{"a", 2}, {"c", 1}}},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    const auto& r = rows[i];
    EXPECT_EQ(dm::merge_map(r.base, r.mine, r.theirs), r.result);
  }
}

TEST(DictMerge, DictConflictTable) {
  // Each set is merged on its own first, which can leave a word on two opposing sides; these rows
  // fix which side survives. In the last row, keep loses a to theirs and b to mine and gains c and
  // d, while e becomes 2 + (3 - 1) = 4.
  const struct {
    const char* base;
    const char* mine;
    const char* theirs;
    const char* result;
  } rows[] = {
      // keep against force: the force side wins only when mine just put it there.
      {"{}", R"({"keep":["w"]})", R"({"force":["w"]})", R"({"keep":["w"]})"},
      {"{}", R"({"force":["w"]})", R"({"keep":["w"]})", R"({"force":["w"]})"},
      {R"({"keep":["w"]})", R"({"force":["w"]})", R"({"keep":["w"]})", R"({"force":["w"]})"},
      {R"({"force":["w"]})", R"({"force":["w"]})", R"({"force":["w"],"keep":["w"]})",
       R"({"keep":["w"]})"},
      // auto_keep against auto_force, the same way.
      {"{}", R"({"auto_force":["w"]})", R"({"auto_keep":["w"]})", R"({"auto_force":["w"]})"},
      {"{}", R"({"auto_keep":["w"]})", R"({"auto_force":["w"]})", R"({"auto_keep":["w"]})"},
      // An explicit choice outranks a learned one, from either side.
      {"{}", R"({"auto_keep":["w"]})", R"({"keep":["w"]})", R"({"keep":["w"]})"},
      {"{}", R"({"force":["w"]})", R"({"auto_keep":["w"],"auto_force":["v"]})",
       R"({"force":["w"],"auto_force":["v"]})"},
      {"{}", R"({"auto_force":["w"]})", R"({"keep":["w"]})", R"({"keep":["w"]})"},
      // Independent changes of both sides survive.
      {R"({"keep":["a","b"],"learned":["L"],"en_seen":{"e":1}})",
       R"({"keep":["a","c"],"learned":["L"],"en_seen":{"e":3}})",
       R"({"keep":["b","d"],"en_seen":{"e":2,"f":1}})",
       R"({"keep":["c","d"],"en_seen":{"e":4,"f":1}})"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.base << " " << r.mine << " " << r.theirs);
    // The rows are JSON text so that a dictionary stays readable, and dict_eq compares contents,
    // so the order of names in a row does not matter.
    UserDict got = dm::merge_dict(dict(r.base), dict(r.mine), dict(r.theirs));
    EXPECT_TRUE(dm::dict_eq(got, dict(r.result))) << got.to_json();
  }
  // A file listing a key in both auto sets (no import makes one): the key was
  // not just learned here, so the keep side wins.
  UserDict both = dict(R"({"auto_force":["w"]})");
  both.auto_keep.insert("w");
  // Base and mine agree on auto_force, so the only news is the auto_keep entry from theirs.
  UserDict got =
      dm::merge_dict(dict(R"({"auto_force":["w"]})"), dict(R"({"auto_force":["w"]})"), both);
  EXPECT_TRUE(dm::dict_eq(got, dict(R"({"auto_keep":["w"]})"))) << got.to_json();
}

// theirs, made by other writers, with no overlapping keys.
UserDict rich() {
  return dict(R"({"keep":["k1","k2"],"force":["f1"],"learned":["Seoul"],)"
              R"("undo_counts":{"u":3,"v":0},"en_seen":{"e":9},)"
              R"("auto_keep":["ak"],"auto_force":["af1","af2"]})");
}

TEST(DictMerge, MineUnchangedGivesTheirs) {
  // Base holds entries that rich() lacks, gone and x, so the test also proves that removals by the
  // other writer are taken over, not just additions.
  UserDict base =
      dict(R"({"keep":["k1","gone"],"undo_counts":{"u":1,"x":4},"auto_force":["af1"]})");
  EXPECT_TRUE(dm::dict_eq(dm::merge_dict(base, base, rich()), rich()));
  EXPECT_TRUE(dm::dict_eq(dm::merge_dict(UserDict(), UserDict(), rich()), rich()));
}

TEST(DictMerge, TheirsUnchangedGivesMine) {
  UserDict base = dict(R"({"keep":["k1","gone"],"undo_counts":{"u":5,"x":4,"d":1},)"
                       R"("auto_force":["af1"]})");
  UserDict mine = rich();
  // The counts replace those of rich() to cover each direction of change against base: u is
  // lowered from 5 to 3, x raised from 4 to 6, n is new, z is new but zero, and d is dropped.
  mine.undo_counts = {{"u", 3}, {"x", 6}, {"n", 2}, {"z", 0}};
  UserDict got = dm::merge_dict(base, mine, base);
  // Pointers to members let one loop check the five sets; with theirs equal to base, each must
  // come out exactly as in mine.
  for (auto set : {&UserDict::keep_set, &UserDict::force_set, &UserDict::learned_set,
                   &UserDict::auto_keep, &UserDict::auto_force}) {
    EXPECT_EQ(got.*set, mine.*set);
  }
  // Lowered counts stay, raised ones rise, new ones need a count, dropped go.
  EXPECT_EQ(got.undo_counts, (WordCounts{{"u", 5}, {"x", 6}, {"n", 2}}));
  EXPECT_EQ(got.en_seen, mine.en_seen);
}

// merge_onto_base takes no theirs, as the file is known to equal base. The expected value is
// computed by merge_dict with base passed twice, so a change to the rules in one function must be
// made in the other as well.
TEST(DictMerge, OntoBaseIsTheMergeWithAFileStillHoldingBase) {
  const struct {
    const char* base;
    const char* mine;
  } rows[] = {
      {R"({"keep":["k1","gone"],"undo_counts":{"u":5,"x":4,"d":1},"auto_force":["af1"]})",
       R"({"keep":["k1","k2"],"force":["f1"],"undo_counts":{"u":3,"x":6,"n":2,"z":0},)"
       R"("en_seen":{"e":9},"auto_keep":["ak"],"auto_force":["af1","af2"]})"},
      {"{}", R"({"keep":["w"],"auto_keep":["w"],"force":["v"],"auto_force":["v"]})"},
      {R"({"keep":["w"]})", R"({"keep":["w"],"force":["w"]})"},
      {R"({"force":["w"]})", R"({"keep":["w"],"force":["w"]})"},
      {R"({"auto_keep":["w"]})", R"({"auto_keep":["w"],"auto_force":["w"]})"},
      {R"({"en_seen":{"e":5}})", R"({"en_seen":{"e":1,"f":0}})"},
      {R"({"keep":["a"]})", "{}"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.base << " " << r.mine);
    const UserDict base = dict(r.base), mine = dict(r.mine);
    const UserDict want = dm::merge_dict(base, mine, base);
    const UserDict got = dm::merge_onto_base(base, mine);
    EXPECT_TRUE(dm::dict_eq(got, want)) << got.to_json() << " " << want.to_json();
  }
}

TEST(DictMerge, RulesComeFromMineAndAreNotCompared) {
  UserDict mine, theirs;
  mine.rules_keep = {"rk"};
  mine.rules_force = {"rf"};
  theirs.rules_keep = {"other"};
  // Rules belong to the running side: those of mine pass through and the "other" rule of theirs is
  // ignored. dict_eq skips them too, so mine and theirs count as equal below although their rules
  // differ.
  UserDict got = dm::merge_dict(UserDict(), mine, theirs);
  EXPECT_EQ(got.rules_keep, mine.rules_keep);
  EXPECT_EQ(got.rules_force, mine.rules_force);
  EXPECT_TRUE(dm::dict_eq(mine, theirs));
  EXPECT_TRUE(dm::dict_eq(UserDict(), UserDict()));
  EXPECT_TRUE(dm::dict_eq(dm::merge_dict(UserDict(), UserDict(), UserDict()), UserDict()));
}

TEST(DictMerge, DictEqSeesEveryStoredCollection) {
  // A collection that dict_eq overlooked would make a changed dictionary look unchanged, so each
  // one is filled alone and compared with an empty dictionary.
  for (auto set : {&UserDict::keep_set, &UserDict::force_set, &UserDict::learned_set,
                   &UserDict::auto_keep, &UserDict::auto_force}) {
    UserDict a;
    (a.*set).insert("x");
    EXPECT_FALSE(dm::dict_eq(a, UserDict()));
  }
  for (auto map : {&UserDict::undo_counts, &UserDict::en_seen}) {
    // For counts the key alone is not enough: x at 1 must differ from x at 2 as well as from no x.
    UserDict a, b;
    (a.*map)["x"] = 1;
    (b.*map)["x"] = 2;
    EXPECT_FALSE(dm::dict_eq(a, b));
    EXPECT_FALSE(dm::dict_eq(a, UserDict()));
  }
}

}  // namespace

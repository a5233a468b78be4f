/*
 * Pins down how a mistyped Korean or English word gets its suggestion, first through ko_suggest
 * and en_suggest and then through the parts below them. The Korean cases fix the order of the
 * stages: the misspelling table, a final s read as ss, the known-word test, single key edits, then
 * respelling by syllables. Tests that need words build small lexicons from costs in 1/8 nat, so a
 * case can sit exactly on a threshold or one step past it. Later tests take the parts alone: the
 * edit and slip lists with their order, the respelling walk with its costs, cuts and budget, the
 * syllable model and the table lookup. The last one requires that a search allocates nothing.
 */
#include "suggest/suggest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "decide/keyboard.h"
#include "drovanel/base/utf8.h"
#include "drovanel/testing/alloc_counter.h"
#include "fixture_lex.h"

namespace suggest = drovanel_core::suggest;
namespace decide = drovanel_core::decide;
using drovanel_core::lexicon::Lex;
using drovanel_test::FixtureLex;
using suggest::KeyEdit;
using suggest::RespellStats;
using suggest::RespellWalk;
using suggest::Slip;

namespace {

using Words = std::vector<std::pair<std::string, std::uint64_t>>;
using Typos = std::vector<std::pair<std::string, std::string>>;

// Costs are passed on as raw units, so 40 stands for 5.0. A word listed twice keeps the later
// cost, because FixtureLex stores words in a map. Input the payload writer refuses makes build()
// throw, which ends the test before its expectation runs.
Lex ko_lex(const Words& words, const Typos& typos = {}) {
  FixtureLex f;
  for (const auto& [w, c] : words) f.ko(w, c);
  for (const auto& [m, c] : typos) f.typo(m, c);
  return f.build();
}

Lex en_lex(const Words& words) {
  FixtureLex f;
  for (const auto& [w, c] : words) f.en(w, c);
  return f.build();
}

// Zero or a negative n gives an empty string.
std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Slips are held as code points, while lexicon words and trace messages are UTF-8 text; this
// converts the first into the second.
std::string text_of(char32_t c) {
  std::string s;
  drovanel_core::base::utf8::append(s, c);
  return s;
}

// Costs are in 1/8 nat: 8 is 1.0, 88 is 11.0.
struct KoCase {
  const char* why;
  Words words;
  Typos typos;
  std::string word;
  // nullopt stands both for a word that is left alone and for a word with no acceptable candidate.
  std::optional<std::string> expected;
};

// Pairs of cases straddle each bound. Final ss: 72 against 40 gains 9.0 - 5.0 = 4.0 and is taken,
// though 9.0 would pass as a known word; 72 against 56 gains exactly 2.0 and is refused. Known
// word: 87 is 10.875 and stays, 88 is 11.0 and may be replaced. Required gain: 96 against 56 is
// 12.0 - 7.0 = 5.0 and is enough, 57 leaves 4.875 and is not.
TEST(KoSuggest, Table) {
  // 가 is two keys (rk), so this is 22. Adding 거 makes 24 keys, the longest input that gets edits;
  // adding 걱 makes 25. Both words have twelve syllables, more than respelling accepts, so only a
  // key edit could answer them.
  const std::string ga11 = repeat("가", 11);
  const KoCase cases[] = {
      {"misspelling table", {}, {{"됬다", "됐다"}}, "됬다", "됐다"},
      {"misspelling table over a known word", {{"됬다", 8}}, {{"됬다", "됐다"}}, "됬다", "됐다"},
      {"misspelling table before final ss", {{"갔다", 8}}, {{"갓다", "갖다"}}, "갓다", "갖다"},
      {"known word, no misspelling", {{"됬다", 8}}, {{"됬", "됐"}}, "됬다", std::nullopt},
      {"final s read as ss", {{"갔습니다", 40}}, {}, "갓습니다", "갔습니다"},
      {"final ss before the known-word test",
       {{"갓습니다", 72}, {"갔습니다", 40}},
       {},
       "갓습니다",
       "갔습니다"},
      {"final ss must gain more than 2.0",
       {{"갓습니다", 72}, {"갔습니다", 56}},
       {},
       "갓습니다",
       std::nullopt},
      {"final ss one syllable at a time, leftmost first",
       {{"갔갓", 8}, {"갓갔", 8}, {"갔갔", 0}},
       {},
       "갓갓",
       "갔갓"},
      {"known word below 11.0", {{"학겨", 87}, {"학교", 8}}, {}, "학겨", std::nullopt},
      {"known word of 11.0", {{"학겨", 88}, {"학교", 8}}, {}, "학겨", "학교"},
      {"unfinished prefix", {{"가다", 8}, {"다", 8}}, {}, "가", std::nullopt},
      {"not a prefix", {{"다", 8}}, {}, "가", "다"},
      {"neighbour key", {{"학교", 40}}, {}, "학겨", "학교"},
      {"equal totals: first neighbour in table order",
       {{"학교", 40}, {"학갸", 40}},
       {},
       "학겨",
       "학교"},
      {"lower total wins", {{"학교", 40}, {"학갸", 32}}, {}, "학겨", "학갸"},
      {"equal totals: earlier position", {{"학교", 40}, {"락겨", 40}}, {}, "학겨", "락겨"},
      {"Shift toggle", {{"까치", 40}}, {}, "가치", "까치"},
      {"swap", {{"학교", 40}}, {}, "하굑", "학교"},
      {"deletion", {{"학교", 40}}, {}, "학굥", "학교"},
      {"insertion", {{"학교", 40}}, {}, "하교", "학교"},
      {"candidate of 10.0", {{"학겨", 160}, {"학교", 80}}, {}, "학겨", "학교"},
      {"candidate above 10.0", {{"학겨", 160}, {"학교", 81}}, {}, "학겨", std::nullopt},
      {"known word needs a candidate 5.0 cheaper",
       {{"학겨", 96}, {"학교", 56}},
       {},
       "학겨",
       "학교"},
      {"known word, candidate not 5.0 cheaper",
       {{"학겨", 96}, {"학교", 57}},
       {},
       "학겨",
       std::nullopt},
      {"bare jamo is no candidate", {{"ㅏ", 0}}, {}, "가", std::nullopt},
      {"24 keys get edits", {{repeat("가", 12), 8}}, {}, ga11 + "거", repeat("가", 12)},
      {"25 keys get none", {{ga11 + "각", 8}}, {}, ga11 + "걱", std::nullopt},
      {"respelling when no edit reaches", {{"학교가", 8}}, {}, "학겨기", "학교가"},
      {"no respelling of a known word",
       {{"학겨기", 100}, {"학교가", 8}},
       {},
       "학겨기",
       std::nullopt},
      {"empty word", {}, {}, "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // A fresh lexicon for each case keeps the words of one case from becoming candidates, or
    // longer words with the same prefix, in another.
    const Lex lex = ko_lex(c.words, c.typos);
    EXPECT_EQ(suggest::ko_suggest(lex, c.word), c.expected);
  }
}

// 하굑 is gkryr: swapping y and r gives 학교 (0.5); replacing the last r by
// its neighbour e gives 하굗 (0), tried after the swap.
TEST(KoSuggest, EqualTotalsKeepTheFirst) {
  struct Case {
    // Raw word costs; the search adds the edit's own cost. A swapped word of 40 totals 5.0 + 0.5,
    // which a neighbour word at edit cost 0 must undercut, not just equal.
    std::uint64_t swapped, neighbour;
    const char* expected;
  };
  const Case cases[] = {
      {40, 48, "학교"},  // 5.5 against 6.0
      {40, 44, "학교"},  // 5.5 against 5.5: the swap was generated first
      {40, 43, "하굗"},  // 5.5 against 5.375
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.neighbour);
    const Lex lex = ko_lex({{"학교", c.swapped}, {"하굗", c.neighbour}});
    EXPECT_EQ(suggest::ko_suggest(lex, "하굑"), c.expected);
  }
}

// A correction that is not valid UTF-8 is passed over.
TEST(KoSuggest, InvalidCorrectionIgnored) {
  // The writer gets a well-formed table and the bytes are damaged afterwards, so the bad
  // correction reaches the search through a payload that still parses.
  std::vector<std::uint8_t> bytes = FixtureLex().ko("됐다", 8).typo("됬다", "됬어").payload();
  // The table lies in the payload as plain text, one line for each misspelling with a tab before
  // the correction, so the whole line can be searched for.
  const std::string line = "됬다\t됬어\n";
  const std::vector<std::uint8_t> good(line.begin(), line.end());
  const auto at = std::search(bytes.begin(), bytes.end(), good.begin(), good.end());
  // Must stop the test here: writing through the end iterator below would be undefined.
  ASSERT_NE(at, bytes.end());
  // The line feed is the last byte, so size - 2 is the end of the correction. 0xFF occurs nowhere
  // in UTF-8, and overwriting a byte in place leaves the payload's length and offsets as they
  // were.
  at[good.size() - 2] = 0xFF;  // the last byte of 어
  const Lex lex = drovanel_test::lex_from_bytes(bytes);
  // Not the table's answer: the respelling reads 됬 as 됐.
  EXPECT_EQ(suggest::ko_suggest(lex, "됬다"), "됐다");
}

// A word list, the word asked about and the expected answer.
struct WordCase {
  const char* why;
  Words words;
  std::string word;
  std::optional<std::string> expected;
};

TEST(EnSuggest, Table) {
  const Words common = {{"the", 40}, {"receive", 48}, {"hello", 40}};
  // Exactly 24 letters, the longest word that gets edits. The two cases built on it need just one
  // neighbour replaced, z by x or t by y, so length alone decides between them.
  const std::string a24 = "abcdefghijklmnopqrstuvwx";
  const WordCase cases[] = {
      {"swap", common, "teh", "the"},
      {"swap inside", common, "recieve", "receive"},
      {"neighbour", common, "hellp", "hello"},
      {"deletion", common, "helllo", "hello"},
      {"insertion", common, "helo", "hello"},
      {"capitalised word, capitalised answer", common, "Teh", "The"},
      {"capital inside", common, "tHe", std::nullopt},
      {"all capitals", common, "TEH", std::nullopt},
      {"capital last", common, "teH", std::nullopt},
      {"two letters", common, "te", std::nullopt},
      {"not only letters", common, "t3h", std::nullopt},
      {"known word below 15.0", {{"the", 40}, {"thw", 119}}, "thw", std::nullopt},
      {"known word of 15.0", {{"the", 40}, {"thw", 120}}, "thw", "the"},
      {"known word, candidate not 5.0 cheaper", {{"the", 81}, {"thw", 120}}, "thw", std::nullopt},
      {"candidate of 10.0", {{"the", 80}}, "teh", "the"},
      {"candidate above 10.0", {{"the", 81}}, "teh", std::nullopt},
      // teh: the swap gives the (0.5), the last neighbour ten (0) comes later.
      {"lower total wins", {{"the", 40}, {"ten", 43}}, "teh", "ten"},
      {"equal totals: the first generated", {{"the", 40}, {"ten", 44}}, "teh", "the"},
      {"higher total loses", {{"the", 40}, {"ten", 48}}, "teh", "the"},
      {"equal totals: first neighbour", {{"get", 40}, {"net", 40}}, "bet", "get"},
      {"24 letters get edits", {{a24, 8}}, "abcdefghijklmnopqrstuvwz", a24},
      {"25 letters get none", {{a24 + "y", 8}}, a24 + "t", std::nullopt},
      {"insertion into 12 letters", {{"abcdefghijklm", 8}}, "abcdefghijkl", "abcdefghijklm"},
      {"no insertion into 13 letters", {{"abcdefghijklmn", 8}}, "abcdefghijklm", std::nullopt},
      {"upper case input is looked up lower case", {{"hello", 40}}, "Hellp", "Hello"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const Lex lex = en_lex(c.words);
    EXPECT_EQ(suggest::en_suggest(lex, c.word), c.expected);
  }
}

// The full list is long, mainly from the insertions, so a case spells out how it begins and gives
// the total size.
struct EditsCase {
  std::string keys;
  bool shift;
  std::vector<KeyEdit> first;  // the list begins with these
  // 0 leaves the size unchecked, so it does not say that the list is empty.
  std::size_t count;
};

// For each position the order is neighbours, the Shift toggle when shift is on, the swap with the
// next key, then the deletion. Insertions follow, 26 letters at each of the n + 1 gaps. For ab
// that is 4 + 1 + 1 for a, 4 + 1 for b, which has no next key to swap with, and 26 * 3 = 78
// insertions: 89 in all. The order matters because the suggestion keeps the first of equal totals.
TEST(KeyEdits, Table) {
  const std::string l12 = "abcdefghijkl", l24 = l12 + l12;
  const EditsCase cases[] = {
      {"ab",
       false,
       {{"qb", 0},
        {"wb", 0},
        {"sb", 0},
        {"zb", 0},
        {"ba", 0.5f},
        {"b", 0.5f},
        {"av", 0},
        {"ag", 0},
        {"ah", 0},
        {"an", 0},
        {"a", 0.5f},
        {"aab", 1},
        {"bab", 1}},
       4 + 1 + 1 + 4 + 1 + 26 * 3},
      // Shift: capitals take capital neighbours, Shift letters toggle.
      {"Rk",
       true,
       {{"Ek", 0},
        {"Tk", 0},
        {"Fk", 0},
        {"Dk", 0},
        {"rk", 0},
        {"kR", 0.5f},
        {"k", 0.5f},
        {"Rj", 0},
        {"Ri", 0},
        {"Ro", 0},
        {"Rl", 0},
        {"Rm", 0},
        {"R", 0.5f}},
       4 + 1 + 1 + 1 + 5 + 1 + 26 * 3},
      {"Rk",
       false,
       {{"ek", 0}, {"tk", 0}, {"fk", 0}, {"dk", 0}, {"kR", 0.5f}, {"k", 0.5f}},
       4 + 1 + 1 + 5 + 1 + 26 * 3},
      {"ek",
       true,
       {{"wk", 0}, {"rk", 0}, {"dk", 0}, {"sk", 0}, {"Ek", 0}},
       4 + 1 + 1 + 1 + 5 + 1 + 78},
      // Equal neighbours are not swapped.
      {"pp", false, {{"op", 0}, {"p", 0.5f}, {"po", 0}, {"p", 0.5f}, {"app", 1}}, 4 + 78},
      {l12, false, {}, 0},  // counted below
      {l24, false, {}, 0},
      {l24 + "a", false, {}, 0},
      {"a", false, {}, 0},
      {"", true, {}, 0},
      {"a1", false, {}, 0},
      {"가", true, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const auto edits = suggest::key_edits(c.keys, c.shift);
    // Stops the test when the list is too short, since the iterator range on the next line would
    // otherwise run past its end.
    ASSERT_GE(edits.size(), c.first.size());
    EXPECT_EQ(std::vector<KeyEdit>(edits.begin(), edits.begin() + c.first.size()), c.first);
    if (c.count) {
      EXPECT_EQ(edits.size(), c.count);
    }
  }
}

TEST(KeyEdits, InsertionsStopAbove12Keys) {
  // Works out the expected number of edits without insertions from the neighbour table itself: the
  // neighbours and one deletion for each key, and one swap for each pair of unequal keys side by
  // side. It holds for shift off only, as it counts no toggles.
  const auto count = [](std::string_view keys) {
    std::size_t subs = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      subs += decide::qwerty_neighbours(keys[i]).size() + 1;  // and the deletion
      if (i + 1 < keys.size() && keys[i] != keys[i + 1]) ++subs;
    }
    return subs;
  };
  // The lengths sit on both sides of the two limits: 12 and 13 keys for insertions, 24 and 25 keys
  // for edits of any kind.
  const std::string l12 = "qwertyuiopas", l13 = l12 + "d", l24 = l12 + l12, l25 = l24 + "z";
  const auto inserted = [](const std::vector<KeyEdit>& e) {
    // The cost identifies the kind of edit: insertions cost 1.0, while swaps and deletions cost
    // 0.5 and neighbours 0. The comparison is exact because 1.0 has an exact float value.
    return std::count_if(e.begin(), e.end(), [](const KeyEdit& k) { return k.cost == 1.0f; });
  };
  struct Case {
    std::string keys;
    std::size_t edits;
    // Signed, to match the result type of std::count_if.
    long insertions;
  };
  const Case cases[] = {
      {l12, count(l12) + 26 * 13, 26 * 13},
      {l13, count(l13), 0},
      {l24, count(l24), 0},
      {l25, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys.size());
    const auto e = suggest::key_edits(c.keys, false);
    EXPECT_EQ(e.size(), c.edits);
    EXPECT_EQ(inserted(e), c.insertions);
  }
}

// Stopping early: the callback's true ends the walk at once.
TEST(KeyEdits, StopsAtTheFirstAccepted) {
  std::vector<std::string> seen;
  const bool stopped = decide::for_each_key_edit("ab", false, [&](std::string_view k, float) {
    // Makes a string of its own from the view, so the later comparison does not depend on how long
    // the key text stays valid.
    seen.emplace_back(k);
    return k == "ba";
  });
  EXPECT_TRUE(stopped);
  // The same first five edits as for ab in the table above, ending with the accepted one: nothing
  // is generated after the callback returns true.
  EXPECT_EQ(seen, (std::vector<std::string>{"qb", "wb", "sb", "zb", "ba"}));
}

// A replaced or toggled key costs 2.5; a dropped key or an added final costs 3.5. The size of 27
// for 가 is itself, 4 neighbours and a toggle for r, 5 neighbours for k, and 16 finals. A final is
// added only where the syllable has none, so 각 does not lead to 갃.
TEST(SyllableSlips, Table) {
  struct Case {
    char32_t syllable;
    std::vector<Slip> has;       // present with these costs
    std::vector<char32_t> not_;  // absent
    std::size_t size;            // 0: not checked
  };
  const Case cases[] = {
      // 가 (rk): r -> e t f d, Shift R; k -> j i o l m; then 16 finals.
      {U'가',
       {{U'가', 0},
        {U'다', 2.5f},
        {U'사', 2.5f},
        {U'라', 2.5f},
        {U'아', 2.5f},
        {U'까', 2.5f},
        {U'거', 2.5f},
        {U'갸', 2.5f},
        {U'개', 2.5f},
        {U'기', 2.5f},
        {U'그', 2.5f},
        {U'각', 3.5f},
        {U'간', 3.5f},
        {U'갛', 3.5f},
        {U'갂', 3.5f},
        {U'갔', 3.5f}},
       {},
       1 + 4 + 1 + 5 + 16},
      // 까 (Rk): Shift-letter neighbours stay shifted.
      {U'까',
       {{U'따', 2.5f}, {U'싸', 2.5f}, {U'라', 2.5f}, {U'아', 2.5f}, {U'가', 2.5f}},
       {U'다', U'사'},
       0},
      // 각 (rkr): three keys, so each may drop; only the last drop is one
      // syllable. No final is added, so no 갃.
      {U'각', {{U'가', 3.5f}, {U'갂', 2.5f}, {U'갇', 2.5f}}, {U'갃'}, 0},
      // 과 (rhk): dropping h gives 가, dropping k gives 고.
      {U'과', {{U'가', 3.5f}, {U'고', 3.5f}, {U'곽', 3.5f}}, {}, 0},
      // 갈 (rkf): f -> r gives 각; no final is added to 갈, so no 갉.
      {U'갈', {{U'가', 3.5f}, {U'각', 2.5f}}, {U'갉'}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text_of(c.syllable));
    const auto slips = suggest::syllable_slips(c.syllable);
    // An empty list has to end the test, because the next line reads the first slip.
    ASSERT_FALSE(slips.empty());
    // The syllable as typed comes first and is free, which lets the walk read a syllable unchanged
    // as just another slip.
    EXPECT_EQ(slips[0], (Slip{c.syllable, 0}));
    for (const Slip& want : c.has) {
      SCOPED_TRACE(text_of(want.syllable));
      const auto it = std::find_if(slips.begin(), slips.end(),
                                   [&](const Slip& s) { return s.syllable == want.syllable; });
      ASSERT_NE(it, slips.end());
      EXPECT_EQ(it->cost, want.cost);
    }
    for (const char32_t gone : c.not_) {
      SCOPED_TRACE(text_of(gone));
      EXPECT_TRUE(std::none_of(slips.begin(), slips.end(),
                               [&](const Slip& s) { return s.syllable == gone; }));
    }
    // No syllable may appear twice, so the entry found by the lookup above is the only one with
    // that syllable and its cost is unambiguous.
    for (std::size_t i = 0; i < slips.size(); ++i)
      for (std::size_t j = i + 1; j < slips.size(); ++j)
        EXPECT_NE(slips[i].syllable, slips[j].syllable);
    if (c.size) {
      EXPECT_EQ(slips.size(), c.size);
    }
  }
}

TEST(SyllableSlips, OrderOfAGivenSyllable) {
  const auto slips = suggest::syllable_slips(U'가');
  std::u32string order;
  for (const Slip& s : slips) order += s.syllable;
  // The typed syllable, then the neighbours of r and its toggle, then the neighbours of k, then
  // the added finals with the doubled 갂 and 갔 at the end.
  EXPECT_EQ(order, U"가다사라아까거갸개기그각간갇갈감갑갓강갖갗갘같갚갛갂갔");
}

// Words of two to ten syllables are respelled, with at most half of the syllables changed, rounded
// up: 1 of 2, 2 of 3, 2 of 4, 3 of 5. Fewer changes win over a lower cost: for 학겨기, 학겨가 at 7.5 +
// 2.5 = 10.0 is chosen although 학교가 totals 1.0 + 5.0 = 6.0.
TEST(KoRespell, Table) {
  // A reading of two syllables may cost up to 22.0. 학교 at 156 is 19.5 + 2.5 for the slip, exactly
  // 22.0, and passes; at 160 it is 22.5 and fails. The typed word itself is left alone at 104,
  // which is 13.0, and respelled at 105.
  const WordCase cases[] = {
      {"one slip", {{"학교", 8}}, "학겨", "학교"},
      {"one syllable", {{"다", 8}}, "가", std::nullopt},
      {"ten syllables", {{repeat("가", 10), 8}}, repeat("가", 9) + "거", repeat("가", 10)},
      {"eleven syllables", {{repeat("가", 11), 8}}, repeat("가", 10) + "거", std::nullopt},
      {"not only syllables", {{"학교", 8}}, "학겨a", std::nullopt},
      {"a jamo", {{"학교", 8}}, "학ㄱ", std::nullopt},
      {"known word below 11.0", {{"학겨", 87}, {"학교", 8}}, "학겨", std::nullopt},
      {"the word reads well", {{"학겨", 104}, {"학교", 8}}, "학겨", std::nullopt},
      {"the word does not read well", {{"학겨", 105}, {"학교", 8}}, "학겨", "학교"},
      {"two changes in two syllables", {{"학교", 8}}, "흑겨", std::nullopt},
      {"one change in two syllables", {{"학교", 8}}, "흑교", "학교"},
      {"two changes in three syllables", {{"학교가", 8}}, "학겨기", "학교가"},
      {"three changes in four syllables", {{"학교가다", 8}}, "흑겨기다", std::nullopt},
      {"three changes in five syllables", {{"학교가다가", 8}}, "흑겨기다가", "학교가다가"},
      {"fewer changes first", {{"학교가", 8}, {"학겨가", 60}}, "학겨기", "학겨가"},
      {"two words", {{"학교", 8}, {"좋다", 8}}, "학겨좋다", "학교좋다"},
      {"at most two words", {{"학교", 8}, {"좋", 8}, {"다", 8}}, "학겨좋다", std::nullopt},
      {"over the cost bound", {{"학교", 160}}, "학겨", std::nullopt},
      // 학교가 moves 학교's cost into its final output.
      {"at the cost bound", {{"학교", 156}, {"학교가", 0}}, "학겨", "학교"},
      {"over the bound by the final output", {{"학교", 160}, {"학교가", 0}}, "학겨", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const Lex lex = ko_lex(c.words);
    EXPECT_EQ(suggest::ko_respell(lex, c.word), c.expected);
  }
}

// The cost of a two-word reading: 3.0 for the split, 2.5 for a word of one
// syllable, 4.0 when the first word ends in a particle syllable.
TEST(RespellWalk, SplitCosts) {
  struct Case {
    std::string first, second, typed;
    // The number of changed syllables in the reading: 0 for the word as typed, 1 when one syllable
    // was read as another.
    std::size_t slot;
    // Each word is stored at 8, hence the two leading 1s. For 가좋다 the rest is 3.0 for the split,
    // 2.5 for the one-syllable word and 4.0 for the particle, 11.5 in all.
    float cost;
  };
  const Case cases[] = {
      {"나무", "좋다", "나무좋다", 0, 1 + 1 + 3.0f},
      {"나가", "좋다", "나가좋다", 0, 1 + 1 + 3.0f + 4.0f},
      {"우리께", "좋다", "우리께좋다", 0, 1 + 1 + 3.0f + 4.0f},
      {"우리를", "좋다", "우리를좋다", 0, 1 + 1 + 3.0f + 4.0f},
      {"무", "좋다", "무좋다", 0, 1 + 1 + 3.0f + 2.5f},
      {"가", "좋다", "가좋다", 0, 1 + 1 + 3.0f + 2.5f + 4.0f},
      {"나무", "다", "나무다", 0, 1 + 1 + 3.0f + 2.5f},
      // The particle is the syllable read, not the one typed.
      {"나가", "좋다", "나거좋다", 1, 1 + 1 + 3.0f + 4.0f + 2.5f},
      {"나거", "좋다", "나가좋다", 1, 1 + 1 + 3.0f + 2.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // With just these two words in the lexicon, the split reading is the only one that can fill
    // the slot.
    const Lex lex = ko_lex({{c.first, 8}, {c.second, 8}});
    RespellWalk w;
    // start() has to succeed before the walk, which works on the state it prepares.
    ASSERT_TRUE(w.start(lex.korean(), c.typed));
    // Begins at the root of the Korean word map with nothing read yet; the walk leaves its results
    // in w.slots.
    suggest::respell_walk(w, 0, 0, lex.korean().root_node(), 0, 1, 0, 0, 0);
    ASSERT_TRUE(w.slots[c.slot].filled);
    EXPECT_FLOAT_EQ(w.slots[c.slot].cost, c.cost);
    // The two words are joined without a space.
    EXPECT_EQ(w.slots[c.slot].str(), c.first + c.second);
  }
}

// Walk calls, counted. Paths are cut where they cannot beat what was found.
TEST(RespellWalk, Prunes) {
  struct Case {
    const char* why;
    Words words;
    std::string typed;
    std::size_t visits;
  };
  const Case cases[] = {
      // root, 가, 가나, 가나다 (slot 0), 가나가 (slot 1 at 3.5), 가너 (3.5: cut).
      {"no better than the slot", {{"가나다", 8}, {"가나가", 8}, {"가너다", 8}}, "가나다", 6},
      // root, 가 (25.0 is over 8 x 2 + 6).
      {"over the cost bound", {{"가나", 200}}, "가나", 2},
      // root, 가, 가나, 가나다, 가나다가 (slot 1 at 7.5), 가너 (2.5), 가너자: two
      // changes while slot 1 holds a result: cut before 가너자라.
      {"more changes than a result", {{"가나다가", 40}, {"가너자라", 0}}, "가나다라", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const Lex lex = ko_lex(c.words);
    RespellWalk w;
    ASSERT_TRUE(w.start(lex.korean(), c.typed));
    suggest::respell_walk(w, 0, 0, lex.korean().root_node(), 0, 1, 0, 0, 0);
    EXPECT_EQ(w.visits, c.visits);
  }
}

// Every one- and two-syllable string of the slips of 가 is a word: the walk
// over ten syllables would go on far past its budget.
TEST(RespellWalk, StopsAtItsBudget) {
  FixtureLex f;
  // 27 slips give 27 + 27 * 27 = 756 words. A reading has at most two words, here of at most two
  // syllables each, so ten syllables have no complete reading and no result arrives that could cut
  // the walk short.
  const auto slips = suggest::syllable_slips(U'가');
  for (const Slip& a : slips) {
    f.ko(text_of(a.syllable), 1);
    for (const Slip& b : slips) f.ko(text_of(a.syllable) + text_of(b.syllable), 1);
  }
  const Lex lex = f.build();
  struct Case {
    int syllables;
    bool at_budget;
  };
  // Three syllables finish below the budget, which shows that the limit is met through the length
  // of the input and not by this lexicon in every case.
  const Case cases[] = {{10, true}, {3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.syllables);
    RespellStats stats;
    const std::string word = repeat("가", c.syllables);
    suggest::ko_respell(lex, word, &stats);
    if (c.at_budget)
      EXPECT_EQ(stats.visits, suggest::kRespellBudget);
    else
      EXPECT_LT(stats.visits, suggest::kRespellBudget);
    // Shows that the count was really filled in, as a zero would also pass the test for staying
    // below the budget.
    EXPECT_GT(stats.visits, 0u);
  }
  // No keyboard edit of ten 가 is a word, so ko_suggest walks the same way.
  RespellStats via_suggest;
  // Ten 가 are 20 keys, so the key edits are tried first, and the walk follows because they yield
  // nothing.
  EXPECT_EQ(suggest::ko_suggest(lex, repeat("가", 10), &via_suggest), std::nullopt);
  EXPECT_EQ(via_suggest.visits, suggest::kRespellBudget);
}

TEST(KoLm, Table) {
  const std::uint32_t b = drovanel_core::lexicon::kBoundary;
  // The bigram overloads take two ids or two strings, so a pair with the boundary needs its
  // syllable turned into an id first. The costs 8, 16, 24 and 32 become 1.0 to 4.0, distinct
  // values that show which pair was read.
  const Lex lex = FixtureLex()
                      .bigram(b, drovanel_test::syllable_id("가"), 8)
                      .bigram("가", "나", 16)
                      .bigram(drovanel_test::syllable_id("나"), b, 24)
                      .bigram(b, drovanel_test::syllable_id("ㄱ"), 32)
                      .build();
  // The price of a pair with no bigram: the fixture's default unigram of 80, which is 10.0, plus
  // the back-off.
  const float unseen = 10.0f + 0.92f;  // default unigram and back-off
  struct Case {
    std::string text;
    // Adds the step from the last syllable to the boundary. For 가나 that is the 3 on top of 1 + 2;
    // for an empty text it is boundary to boundary, a pair with no bigram.
    bool close;
    float score;
  };
  // A character outside Hangul costs 12 and breaks the context: in 가a나 the last syllable is priced
  // as unseen, not at the 2.0 it has straight after 가. An invalid byte costs the same 12.
  const Case cases[] = {
      {"", false, 0},
      {"", true, unseen},
      {"가", false, 1},
      {"가나", false, 1 + 2},
      {"가나", true, 1 + 2 + 3},
      {"ㄱ", false, 4},
      {"가a나", false, 1 + 12 + unseen},
      {"가 ", true, 1 + 12 + unseen},
      {"\xFF", false, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FLOAT_EQ(suggest::ko_lm(lex, c.text, c.close), c.score);
  }
}

TEST(TypoCorrection, Table) {
  struct Case {
    std::string table, word;
    std::optional<std::string> expected;
  };
  // Lines must be in byte order for the lookup. 가나 is also the beginning of the next key, so the
  // whole key up to the tab has to match, and 다 stands only as a correction, which must not be
  // found.
  const std::string t = "가나\t다라\n가나다\t마바\n나\t다\n";
  // Text is matched as raw bytes with no check for UTF-8, so even \xFF\xFE finds its line;
  // ko_suggest is where an invalid correction gets passed over. Lines that are empty or lack a tab
  // must neither match nor hide the lines around them.
  const Case cases[] = {
      {t, "가나", "다라"},
      {t, "가나다", "마바"},
      {t, "나", "다"},
      {t, "가", std::nullopt},
      {t, "다", std::nullopt},
      {t, "가나다라", std::nullopt},
      {t, "", std::nullopt},
      {"가나다\t마바", "가나다", "마바"},        // no final line feed
      {"가\n가나\t다라\n", "가", std::nullopt},  // a line without a tab
      {"가\n가나\t다라\n", "가나", "다라"},
      {"가\t\n", "가", std::nullopt},  // empty correction
      {"\n\n\n", "가", std::nullopt},
      {"\n\n가\t나\n\n", "가", "나"},
      {"", "가", std::nullopt},
      {"\t\n", "", std::nullopt},
      {"\xFF\xFE\t\xFF\n\t", "\xFF\xFE", "\xFF"},
      {"가", "가", std::nullopt},
      {"\t", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table + "|" + c.word);
    const auto got = suggest::typo_correction(c.table, c.word);
    // The result is turned into an optional string so that a miss and a hit compare in the same
    // type as the expected value.
    EXPECT_EQ(got ? std::optional<std::string>(*got) : std::nullopt, c.expected);
  }
}

// A large sorted table: every word is found, every other word is not.
TEST(TypoCorrection, BisectionFindsEveryLine) {
  std::vector<std::string> words;
  // 300 code points in steps of 3 give 100 words, each made of two neighbouring syllables and none
  // sharing a syllable with another.
  for (char32_t c = U'가'; c < U'가' + 300; c += 3) words.push_back(text_of(c) + text_of(c + 1));
  std::sort(words.begin(), words.end());
  std::string table;
  // Every correction contains its own word, so an answer taken from the wrong line cannot pass.
  for (const auto& w : words) table += w + "\t" + w + "!\n";
  for (const auto& w : words) {
    SCOPED_TRACE(w);
    EXPECT_EQ(suggest::typo_correction(table, w), w + "!");
    // A Hangul syllable is three bytes in UTF-8, so this asks for the first syllable alone, which
    // begins a line but is no key.
    EXPECT_EQ(suggest::typo_correction(table, w.substr(0, 3)), std::nullopt);
  }
}

TEST(Suggest, SearchesWithoutAllocating) {
  const Lex ko = ko_lex({{"학교", 40}});
  const Lex en = en_lex({{"the", 40}});
  // Created after both lexicons, so that building them is not counted.
  drovanel_testing::AllocCounter allocs;
  // Both answers are a few bytes long, six for 학교 and three for The in any capitalisation, and fit
  // the internal buffer of the common std::string implementations.
  EXPECT_TRUE(suggest::ko_suggest(ko, "학겨"));
  EXPECT_TRUE(suggest::en_suggest(en, "teh"));
  // A miss counts too: no accepted candidate ends the search early, so it runs through the edits
  // of all four letters.
  EXPECT_FALSE(suggest::en_suggest(en, "xqzj"));
  EXPECT_EQ(allocs.count(), 0u);
}

}  // namespace

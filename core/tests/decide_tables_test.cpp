/*
 * Checks the shared suffix, counter and chat tables behind t::T(), whose entries are spelled as
 * the Latin keys that type a Hangul word. hangul_to_keys turns readable Hangul into such keys. The
 * tests then look up suffix costs and prefixes, compare the table address across threads and count
 * allocations during a lookup.
 */
#include "decide/tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "drovanel/testing/alloc_counter.h"
#include "hangul/hangul.h"

namespace t = drovanel_core::decide::tables;
using drovanel_core::hangul::hangul_to_keys;

namespace {

TEST(DecideTables, Sizes) {
  const t::Tables& T = t::T();
  EXPECT_EQ(T.suffix_words, 133u);
  EXPECT_EQ(T.counters.size(), 41u);
  EXPECT_EQ(T.chat.size(), 72u);
  // 했습니다 is typed goT, tmq, sl, ek, so 3 + 3 + 2 + 2 gives the 10 keys expected below.
  EXPECT_EQ(T.max_suffix_len, hangul_to_keys("했습니다").size());
  EXPECT_EQ(T.max_suffix_len, 10u);
  EXPECT_EQ(T.trie.size(), T.trie_cost.size());
  EXPECT_TRUE(T.is_chat(hangul_to_keys("ㅋㅋ")));
  EXPECT_TRUE(T.is_counter(hangul_to_keys("개월")));
  EXPECT_FALSE(T.is_counter(hangul_to_keys("개월들")));
}

struct SuffixCase {
  const char* text;  // Hangul, turned into keys
  float cost;        // NaN: none
};

TEST(DecideTables, SuffixCost) {
  const float none = NAN;
  const SuffixCase cases[] = {
      {"에서는", 2.8f},              // a whole word wins over 에서 + 는
      {"이요", 2.2f + 0.6f * 3.4f},  // 이 + 요
      {"를", 2.0f},
      {"에서", 2.2f},
      {"이랑은", 3.6f},
      {"를를를", none},  // three pieces are never joined
      {"학교", none},
      {"", none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto got = t::suffix_cost(hangul_to_keys(c.text));
    // NaN is unequal even to itself, so rows without a cost are told apart by isnan, not by a
    // comparison.
    if (std::isnan(c.cost)) {
      EXPECT_FALSE(got.has_value());
    } else {
      ASSERT_TRUE(got.has_value());
      EXPECT_NEAR(*got, c.cost, 1e-5);
    }
  }
  EXPECT_FALSE(t::suffix_cost("fmf1").has_value());  // a digit stops the walk
}

TEST(DecideTables, SuffixKeyPrefix) {
  EXPECT_TRUE(t::suffix_key_prefix(hangul_to_keys("에")));       // 에서, 에는, ...
  EXPECT_TRUE(t::suffix_key_prefix("d"));                        // ㅇ starts many
  EXPECT_FALSE(t::suffix_key_prefix(hangul_to_keys("이랑은")));  // a leaf
  EXPECT_FALSE(t::suffix_key_prefix("zzz"));
}

TEST(DecideTables, BuiltOnceAcrossThreads) {
  std::vector<const t::Tables*> seen(8);
  std::vector<std::thread> threads;
  // The vector has its 8 slots before any thread starts, so each thread writes its own slot and
  // nothing moves.
  for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = &t::T(); });
  for (auto& th : threads) th.join();
  for (const auto* p : seen) EXPECT_EQ(p, seen[0]);
}

TEST(DecideTables, SuffixCostAllocatesNothing) {
  // Building the tables allocates, so it has to be done before the counter starts, as does the key
  // string.
  t::warm_up();
  const std::string keys = hangul_to_keys("에서는");
  drovanel_testing::AllocCounter allocs;
  EXPECT_TRUE(t::suffix_cost(keys).has_value());
  EXPECT_TRUE(t::suffix_key_prefix("dp"));
  EXPECT_EQ(allocs.count(), 0u);
}

}  // namespace

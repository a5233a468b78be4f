#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "drovanel/testing/lock_holder.h"
#include "drovanel/testing/simulate.h"
#include "drovanel/testing/temp_dir.h"
#include "engine/engine.h"
#include "engine/stats.h"
#include "engine_probe.h"
#include "fixture_engine.h"

namespace e = drovanel_core::engine;
namespace fs = std::filesystem;
using drovanel_core::engine::probe;
using drovanel_test::FixtureLex;
using drovanel_testing::read_file;
using drovanel_testing::TempDir;
using namespace std::chrono_literals;

namespace {

void words(e::Engine& eng, int n) {
  for (int i = 0; i < n; ++i) drovanel_testing::simulate(eng, "dkssud ");
}

TEST(EngineStats, EighthChangeWritesTheFile) {
  TempDir tmp;
  auto eng = e::Engine::create(tmp.path());
  words(*eng, 7);
  EXPECT_FALSE(fs::exists(tmp / "stats.json"));
  EXPECT_EQ(probe(*eng).stats_pending(), 7u);
  words(*eng, 1);
  EXPECT_EQ(probe(*eng).stats_pending(), 0u);
  const e::Stats file = e::load_stats(tmp.path());
  EXPECT_EQ(file.words, 8u);
  EXPECT_EQ(file.since, probe(*eng).stats().since);
  EXPECT_EQ(read_file(tmp / "stats.json"), eng->stats_json());
}

TEST(EngineStats, WithoutDataDirectoryNothingIsWritten) {
  auto eng = e::Engine::create(std::string());  // empty counts as none
  words(*eng, 9);
  EXPECT_EQ(probe(*eng).stats_pending(), 9u);
  EXPECT_EQ(probe(*eng).stats().words, 9u);
  eng->flush();
  EXPECT_EQ(probe(*eng).stats_pending(), 0u);
  EXPECT_FALSE(eng->dict_dirty());
}

TEST(EngineStats, LenientFileAtStart) {
  struct Case {
    const char* text;
    std::uint64_t words;
    bool since_kept;
  };
  const Case cases[] = {
      {R"({"words":-3,"since":"2026-01-02T03:04:05Z"})", 0, true},
      {R"({"words":12.7,"undos":"4"})", 12, false},
      {"[1,2,3]", 0, false},
      {"{oops", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TempDir tmp;
    drovanel_testing::write_file(tmp / "stats.json", c.text);
    auto eng = e::Engine::create(tmp.path());
    EXPECT_EQ(probe(*eng).stats().words, c.words);
    EXPECT_EQ(probe(*eng).stats().undos, 0u);
    if (c.since_kept) {
      EXPECT_EQ(probe(*eng).stats().since, "2026-01-02T03:04:05Z");
    } else {
      EXPECT_EQ(probe(*eng).stats().since.size(), 20u);  // now, 2026-12-31T08:15:00Z
      EXPECT_EQ(probe(*eng).stats().since.back(), 'Z');
    }
  }
}

TEST(EngineStats, TwoEnginesCountIntoOneFile) {
  TempDir tmp;
  auto a = e::Engine::create(tmp.path());
  auto b = e::Engine::create(tmp.path());
  for (int i = 0; i < 100; ++i) {
    words(*a, 1);
    words(*b, 1);
  }
  a->flush();
  b->flush();
  EXPECT_EQ(e::load_stats(tmp.path()).words, 200u);
  a->flush();  // nothing new: nothing added twice
  EXPECT_EQ(e::load_stats(tmp.path()).words, 200u);
}

TEST(EngineStats, BusyLockKeepsChangesPending) {
  TempDir tmp;
  auto eng = e::Engine::create(tmp.path());
  eng->set_lock_wait(20ms);
  {
    drovanel_testing::LockHolder holder(tmp.path());
    ASSERT_TRUE(holder.held());
    words(*eng, 8);
    EXPECT_EQ(probe(*eng).stats_pending(), 8u);
    eng->flush();
    EXPECT_EQ(probe(*eng).stats_pending(), 8u);
    EXPECT_FALSE(fs::exists(tmp / "stats.json"));
  }
  words(*eng, 1);
  EXPECT_EQ(probe(*eng).stats_pending(), 0u);
  EXPECT_EQ(e::load_stats(tmp.path()).words, 9u);
}

TEST(EngineStats, DropFlushesPendingCounts) {
  TempDir tmp;
  words(*e::Engine::create(tmp.path()), 3);
  EXPECT_EQ(e::load_stats(tmp.path()).words, 3u);
  EXPECT_TRUE(fs::exists(tmp / "user_dict.json"));
}

TEST(EngineDict, WordOperations) {
  TempDir tmp;
  auto eng = e::Engine::create(tmp.path());
  probe(*eng).user().auto_force.insert("hello");
  eng->keep_word(" hello ");
  EXPECT_TRUE(probe(*eng).user().keep_set.contains("hello"));
  EXPECT_FALSE(probe(*eng).user().auto_force.contains("hello"));
  eng->keep_word("한국");  // Hangul: its keys are to be converted
  EXPECT_TRUE(probe(*eng).user().force_set.contains("gksrnr"));
  eng->force_word("hello");
  EXPECT_TRUE(probe(*eng).user().force_set.contains("hello"));
  EXPECT_FALSE(probe(*eng).user().keep_set.contains("hello"));
  eng->force_word("한국");
  EXPECT_TRUE(probe(*eng).user().keep_set.contains("gksrnr"));
  EXPECT_FALSE(probe(*eng).user().force_set.contains("gksrnr"));
  eng->keep_word("   ");  // nothing to keep
  EXPECT_EQ(read_file(tmp / "user_dict.json"), eng->user_dict_json());

  probe(*eng).user().learned_set.insert("한국");
  probe(*eng).user().en_seen["gksrnr"] = 2;
  eng->forget_word("한국");
  EXPECT_FALSE(probe(*eng).user().keep_set.contains("gksrnr"));
  EXPECT_FALSE(probe(*eng).user().learned_set.contains("한국"));
  EXPECT_FALSE(probe(*eng).user().en_seen.contains("gksrnr"));
  EXPECT_FALSE(eng->dict_dirty());
  EXPECT_EQ(read_file(tmp / "user_dict.json"), eng->user_dict_json());
}

TEST(EngineDict, ImportAndStartUp) {
  TempDir tmp;
  drovanel_testing::write_file(tmp / "user_dict.json", R"({"keep":["abc"],"en_seen":{"xyz":2}})");
  auto eng = e::Engine::create(tmp.path());
  EXPECT_TRUE(probe(*eng).user().keep_set.contains("abc"));
  EXPECT_EQ(probe(*eng).user().en_seen.at("xyz"), 2u);
  EXPECT_TRUE(eng->base().keep_set.contains("abc"));

  EXPECT_EQ(eng->import_json("[]", false), -1);
  EXPECT_EQ(eng->import_json("{", false), -1);
  EXPECT_EQ(eng->import_json(R"({"force":["qwe","한"],"en_seen":{"q":1}})", false), 2);
  EXPECT_TRUE(probe(*eng).user().force_set.contains("qwe"));
  EXPECT_TRUE(probe(*eng).user().keep_set.contains("gks"));
  EXPECT_FALSE(probe(*eng).user().en_seen.contains("q"));  // counts come only from a file
  EXPECT_NE(read_file(tmp / "user_dict.json").find("qwe"), std::string::npos);

  EXPECT_EQ(eng->import_json(R"({"learned":["Seoul"]})", true), 1);
  EXPECT_EQ(read_file(tmp / "user_dict.json").find("Seoul"), std::string::npos);  // not stored
}

TEST(EngineLoading, PacksAndRules) {
  auto eng = e::Engine::create(std::nullopt);
  const std::string embedded = eng->pack_info_json();
  EXPECT_NE(embedded.find("\"source\":\"embedded\"}"), std::string::npos);
  EXPECT_EQ(eng->load_pack_with_key("/nonexistent/drovanel-lexicon-1.dvpk",
                                    drovanel_test::fixture_key().public_key),
            -1);
  EXPECT_EQ(eng->pack_info_json(), embedded);

  drovanel_test::load_fixture(
      *eng, FixtureLex().ko("안녕", 40).en("hello", 60).meta("version", "2026123101"));
  EXPECT_EQ(eng->pack_info_json(),
            R"({"version":2026123101,"built":"2026-12-31T00:00:00Z","words_ko":1,"words_en":1,)"
            R"("source":"pack"})");
  EXPECT_EQ(drovanel_testing::simulate(*eng, "dkssud "), "안녕 ");

  TempDir tmp;
  const auto signed_rules = drovanel_tools::sign::sign_rules(
      "version=7\nmin_engine=10400\nbuilt_unix=0\nkeep rkqt\nforce hello\n",
      drovanel_test::fixture_key().seed);
  ASSERT_TRUE(signed_rules.error.empty()) << signed_rules.error;
  const std::string path = tmp / "drovanel-rules-7.dvrp";
  drovanel_testing::write_file(path,
                               std::string(signed_rules.bytes.begin(), signed_rules.bytes.end()));
  // The built-in key does not verify the fixture's signature.
  EXPECT_EQ(eng->load_rules(path), -3);
  EXPECT_EQ(probe(*eng).rules_version(), 0u);
  EXPECT_EQ(eng->load_rules_with_key(path, drovanel_test::fixture_key().public_key), 7);
  EXPECT_EQ(probe(*eng).rules_version(), 7u);
  EXPECT_TRUE(probe(*eng).user().keep("rkqt"));
  EXPECT_TRUE(probe(*eng).user().force("hello"));
}

}  // namespace

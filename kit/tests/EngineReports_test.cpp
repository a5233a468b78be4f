#include "EngineReports.h"

#include <gtest/gtest.h>

#include "HanEngine.h"

namespace DrovanelKit {
namespace {

TEST(EngineEdit, HasEdit) {
  EXPECT_FALSE((EngineEdit{.deleteCount = 0, .insert = "", .passKey = true}).hasEdit());
  EXPECT_TRUE((EngineEdit{.deleteCount = 1}).hasEdit());
  EXPECT_TRUE((EngineEdit{.insert = "가"}).hasEdit());
}

TEST(PackInfo, LabelTable) {
  struct Case {
    std::int64_t v;
    const char* want;
  };
  const Case cases[] = {
      {0, "-"},
      {-5, "-"},
      {1, "1"},
      {12345, "12345"},
      {999'999'999, "999999999"},
      {1'000'000'000, "1000.0.0.0"},
      {2026103100, "2026.10.31.0"},
      {2026103101, "2026.10.31.1"},
      {2026010509, "2026.1.5.9"},
  };
  for (const Case& c : cases) EXPECT_EQ(PackInfo::label(c.v), c.want) << c.v;
  PackInfo info{.version = 2026103101, .source = "pack"};
  EXPECT_EQ(info.versionLabel(), "2026.10.31.1");
  EXPECT_TRUE(info.isPack());
  info.source = "embedded";
  EXPECT_FALSE(info.isPack());
}

TEST(PackInfo, DecodeTable) {
  struct Case {
    const char* json;
    std::optional<PackInfo> want;
  };
  const Case cases[] = {
      {R"({"version":2026103101,"built":"2026-10-31","words_ko":120000,"words_en":80000,"source":"pack"})",
       PackInfo{2026103101, "2026-10-31", 120000, 80000, "pack"}},
      {R"({"version":7,"words_ko":1,"words_en":2,"source":"embedded"})",
       PackInfo{7, std::nullopt, 1, 2, "embedded"}},
      {R"({"version":7,"built":null,"words_ko":1,"words_en":2,"source":"embedded"})",
       PackInfo{7, std::nullopt, 1, 2, "embedded"}},
      {R"({"version":7,"words_ko":1,"words_en":2,"source":"embedded","extra":[]})",
       PackInfo{7, std::nullopt, 1, 2, "embedded"}},
      {"{}", std::nullopt},
      {"", std::nullopt},
      {"[]", std::nullopt},
      {R"({"version":7,"words_ko":1,"words_en":2})", std::nullopt},
      {R"({"version":7.5,"words_ko":1,"words_en":2,"source":"pack"})", std::nullopt},
      {R"({"version":"7","words_ko":1,"words_en":2,"source":"pack"})", std::nullopt},
      {R"({"version":7,"built":3,"words_ko":1,"words_en":2,"source":"pack"})", std::nullopt},
      {R"({"version":null,"words_ko":1,"words_en":2,"source":"pack"})", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PackInfo::decode(c.json), c.want) << c.json;
}

TEST(EngineStats, DecodeTable) {
  struct Case {
    const char* json;
    std::optional<EngineStats> want;
  };
  const Case cases[] = {
      {R"({"since":"2026-01-02T03:04:05Z","switches_saved":5,"retro_fixes":2,"undos":1,"words":40,"learned":3})",
       EngineStats{5, 2, 1, 40, 3, "2026-01-02T03:04:05Z"}},
      {R"({"switches_saved":5,"retro_fixes":2,"undos":1})", EngineStats{5, 2, 1, {}, {}, {}}},
      {R"({"switches_saved":5,"retro_fixes":2})", std::nullopt},
      {R"({"switches_saved":5,"retro_fixes":2,"undos":1,"words":"many"})", std::nullopt},
      {R"({"switches_saved":1e30,"retro_fixes":2,"undos":1})", std::nullopt},
      {"{}", std::nullopt},
      {"not json", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(EngineStats::decode(c.json), c.want) << c.json;
}

TEST(EngineUserDict, ParseTable) {
  struct Case {
    const char* json;
    EngineUserDict want;
  };
  const Case cases[] = {
      {R"({"keep":["hello",{"keys":"dkssud"},3]})", {{"hello", "dkssud"}, {}, {}}},
      {R"({"keep":[],"force":["rk",{"keys":5},{"word":"x"},null,["a"]],"learned":["gksrmf"]})",
       {{}, {"rk"}, {"gksrmf"}}},
      {R"({"keep":"hello","force":{"keys":"rk"}})", {}},
      {"[]", {}},
      {"", {}},
      {"{\"keep\":[\"a\"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(EngineUserDict::parse(c.json), c.want) << c.json;
}

}  // namespace
}  // namespace DrovanelKit

/*
 * Drives the engine as typing does: characters become key events, the pipeline answers each one,
 * and a text buffer applies the answers. The first test types a word and then reads the engine's
 * reports from the same instance, so its counts depend on that typing. The second runs an engine
 * that has no data directory.
 */
#include "DrovEngine.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "KeyMap.h"
#include "KeyPipeline.h"
#include "TextBuffer.h"
#include "drovanel/testing/temp_dir.h"

namespace DrovanelKit {
namespace {

namespace fs = std::filesystem;

// Types the keys through the pipeline into a model of the field.
std::string typeInto(KeyPipeline& pipeline, std::string_view keys, double t0 = 1.0) {
  TextBuffer field;
  double t = t0;
  for (char k : keys) {
    std::uint16_t code = 0;
    bool shift = false;
    // Finds the key that gives this character and whether it needs shift. The loop has no break,
    // so the last match in the table wins.
    for (const KeyMap::KeyChars& c : KeyMap::table) {
      if (c.unshifted == static_cast<char32_t>(k) || c.shifted == static_cast<char32_t>(k)) {
        code = c.keyCode;
        shift = c.shifted == static_cast<char32_t>(k);
      }
    }
    // Set after the search, so the space bar does not depend on the table.
    if (k == ' ') code = KeyMap::space;
    // The clock moves before each key: with t0 = 1.0 the first key comes at 1.1, the second at
    // 1.2.
    KeyEvent e{.keyCode = code, .shift = shift, .time = t += 0.1};
    field.apply(pipeline.keyDown(e, {}), static_cast<char32_t>(k));
  }
  return field.text;
}

TEST(DrovEngine, TypesAWordAndReports) {
  drovanel_testing::TempDir dir;
  {
    // The inner scope destroys the engine before stats.json is looked for, so a write as late as
    // the destructor still counts.
    DrovEngine engine(fs::path(dir.path()) / "data");
    KeyPipeline pipeline(engine);
    // On the two-set Korean layout d-k-s is 안 and s-u-d is 녕; the space ends the one word counted
    // below.
    EXPECT_EQ(typeInto(pipeline, "dkssud "), "안녕 ");

    std::optional<DrovEngine::Stats> stats = engine.stats();
    ASSERT_TRUE(stats.has_value());
    EXPECT_EQ(stats->words, 1);
    EXPECT_TRUE(stats->since.has_value());

    std::optional<PackInfo> info = engine.packInfo();
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->source, "embedded");
    EXPECT_FALSE(info->isPack());
    EXPECT_GT(info->version, 0);
    EXPECT_GT(info->words_ko, 0);
    EXPECT_GT(info->words_en, 0);
    EXPECT_NE(info->versionLabel(), "-");

    engine.setIsKorean(true);
    EXPECT_TRUE(engine.isKorean());
    engine.setIsKorean(false);
    EXPECT_FALSE(engine.isKorean());

    engine.keepWord("hello");
    EXPECT_EQ(engine.userDict().keep, std::vector<std::string>{"hello"});
    EXPECT_EQ(engine.importUserDict("[]"), -1);
    EXPECT_EQ(engine.loadPack(fs::path(dir.path()) / "missing.dvpk"), -1);
    // The failed load must leave the pack in use as it was.
    EXPECT_EQ(engine.packInfo(), info);
    EXPECT_FALSE(DrovEngine::version().empty());
  }
  EXPECT_TRUE(fs::exists(fs::path(dir.path()) / "data" / "stats.json"));
}

TEST(DrovEngine, WithoutDataDirectory) {
  DrovEngine engine;
  EXPECT_EQ(engine.convert("", 0), "");
  EngineEdit e = engine.key('a', KeyFlags::secureField);
  EXPECT_EQ(e.deleteCount, 0);
  EXPECT_FALSE(engine.statsJSON().empty());
}

}  // namespace
}  // namespace DrovanelKit

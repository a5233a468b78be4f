// Pack discovery over real signed packs, loaded by the engine with a
// throwaway publisher key.
#include <gtest/gtest.h>

#include <map>

#include <filesystem>
#include <string>

#include "LexiconPacks.h"
#include "drovanel/testing/temp_dir.h"
#include "engine/engine.h"
#include "fixture_lex.h"
#include "sign.h"

namespace DrovanelKit {
namespace {

namespace fs = std::filesystem;
using drovanel_core::engine::Engine;

// The pair is made once, on first use, and kept for the whole run. Signing and verifying must
// share it; a new pair on each call would make the packs fail verification.
const drovanel_tools::sign::KeyPair& publisher() {
  static const auto k = drovanel_tools::sign::generate();
  return k;
}

// The engine, verifying with the test publisher's key.
class TestKeyLoader : public PackLoader {
 public:
  // Passes the engine's result through unchanged, which is how a code such as -3 reaches the
  // rejected map.
  std::int32_t loadPack(const fs::path& at) override {
    return engine_->load_pack_with_key(at.string(), publisher().public_key);
  }
  std::int32_t loadRules(const fs::path& at) override {
    return engine_->load_rules_with_key(at.string(), publisher().public_key);
  }
  Engine& engine() { return *engine_; }

 private:
  // Each loader has its own engine, so a pack loaded in one test does not carry over to the next.
  std::unique_ptr<Engine> engine_ = Engine::create(std::nullopt);
};

// Writes a pack of version v (Y.M.D.N) signed with seed.
void writePack(const fs::path& dir, const std::string& dotted, std::uint32_t v,
               const std::array<std::uint8_t, 32>& seed) {
  fs::create_directories(dir);
  // The version inside the payload comes from v and the one in the file name from dotted. Nothing
  // here makes them agree, which lets a test build a renamed pack.
  const auto payload = drovanel_test::FixtureLex()
                           .ko("안녕", 40)
                           .en("hello", 60)
                           .meta("version", std::to_string(v))
                           .payload();
  const auto pack = drovanel_tools::sign::sign_pack(payload, seed);
  // A failed ASSERT leaves only this function; the calling test goes on without the file.
  ASSERT_TRUE(pack.error.empty()) << pack.error;
  drovanel_testing::write_file((dir / ("drovanel-lexicon-" + dotted + ".dvpk")).string(),
                               std::string(pack.bytes.begin(), pack.bytes.end()));
}

TEST(LexiconPacksSigned, NewestAcceptedPackWins) {
  drovanel_testing::TempDir tmp;
  const fs::path user = fs::path(tmp.path()) / "user";
  const fs::path bundled = fs::path(tmp.path()) / "bundled";
  const auto stranger = drovanel_tools::sign::generate();

  // Month, day and number take two digits each in the integer: 2026.1.11.1 becomes 2026011101.
  writePack(user, "2026.1.11.1", 2026011101, stranger.seed);     // wrong key: -3
  writePack(user, "2026.1.10.1", 2026011001, publisher().seed);  // 1.10 after 1.9
  writePack(user, "2026.1.9.1", 2026010901, publisher().seed);
  // Same version as the one in the user folder, so the order of the folders decides between them.
  writePack(bundled, "2026.1.10.1", 2026011001, publisher().seed);

  TestKeyLoader loader;
  const auto r = LexiconPacks::loadNewest(loader, std::vector<fs::path>{user, bundled});
  ASSERT_TRUE(r.loaded.has_value());
  EXPECT_EQ(*r.loaded, user / "drovanel-lexicon-2026.1.10.1.dvpk");  // user folder first
  EXPECT_EQ(r.version, 2026011001);
  // Just the refused pack is listed, by file name without its folder; the older 1.9 pack and the
  // bundled copy do not count as rejected.
  ASSERT_EQ(r.rejected.size(), 1u);
  EXPECT_EQ(r.rejected.at("drovanel-lexicon-2026.1.11.1.dvpk"), -3);
  EXPECT_NE(loader.engine().pack_info_json().find("\"source\":\"pack\""), std::string::npos);
}

// A genuine older pack renamed to a newer version used to replace the newer one.
TEST(LexiconPacksSigned, RenamedOlderPackIsRefused) {
  drovanel_testing::TempDir tmp;
  const fs::path user = fs::path(tmp.path()) / "user";
  // The name stands for 2026030101 but the payload says 2026010901. The signature is good, so the
  // refusal rests on the two versions differing, and the search must still go on to 1.10.
  writePack(user, "2026.3.1.1", 2026010901, publisher().seed);  // renamed
  writePack(user, "2026.1.10.1", 2026011001, publisher().seed);

  TestKeyLoader loader;
  const auto r = LexiconPacks::loadNewest(loader, std::vector<fs::path>{user});
  ASSERT_TRUE(r.loaded.has_value());
  EXPECT_EQ(*r.loaded, user / "drovanel-lexicon-2026.1.10.1.dvpk");
  EXPECT_EQ(r.version, 2026011001);
  EXPECT_EQ(r.rejected, (std::map<std::string, std::int32_t>{
                            {"drovanel-lexicon-2026.3.1.1.dvpk", LexiconPacks::versionMismatch}}));
}

// A folder that does not exist is treated like an empty one: no error and no rejected entry, and
// the engine stays on its embedded words.
TEST(LexiconPacksSigned, EmptyFoldersLoadNothing) {
  drovanel_testing::TempDir tmp;
  fs::create_directories(fs::path(tmp.path()) / "a");
  TestKeyLoader loader;
  const auto r = LexiconPacks::loadNewest(
      loader, std::vector<fs::path>{fs::path(tmp.path()) / "a", fs::path(tmp.path()) / "missing"});
  EXPECT_FALSE(r.loaded.has_value());
  EXPECT_TRUE(r.rejected.empty());
  EXPECT_NE(loader.engine().pack_info_json().find("\"source\":\"embedded\""), std::string::npos);
}

}  // namespace
}  // namespace DrovanelKit

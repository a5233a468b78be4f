#pragma once
// Engines on fixture lexicons: the lexicon is signed as a pack with a test
// key and loaded the way a downloaded pack is.
//   auto e = engine_on(FixtureLex().ko("안녕", 40).en("hello", 60));
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "drovanel/testing/temp_dir.h"
#include "engine/engine.h"
#include "fixture_lex.h"
#include "sign.h"

namespace drovanel_test {

inline const drovanel_tools::sign::KeyPair& fixture_key() {
  static const drovanel_tools::sign::KeyPair k = drovanel_tools::sign::generate();
  return k;
}

// Loads lex as a pack into the engine; throws when it is refused.
inline void load_fixture(drovanel_core::engine::Engine& e, const FixtureLex& lex) {
  const auto signed_pack = drovanel_tools::sign::sign_pack(lex.payload(), fixture_key().seed);
  if (!signed_pack.error.empty()) throw std::runtime_error(signed_pack.error);
  drovanel_testing::TempDir tmp;
  const std::string path = tmp / "drovanel-lexicon-1.dvpk";
  drovanel_testing::write_file(path,
                               std::string(signed_pack.bytes.begin(), signed_pack.bytes.end()));
  if (e.load_pack_with_key(path, fixture_key().public_key) <= 0)
    throw std::runtime_error("fixture pack refused");
}

inline std::unique_ptr<drovanel_core::engine::Engine> engine_on(
    const FixtureLex& lex, std::optional<std::string> data_dir = std::nullopt) {
  auto e = drovanel_core::engine::Engine::create(std::move(data_dir));
  load_fixture(*e, lex);
  return e;
}

}  // namespace drovanel_test

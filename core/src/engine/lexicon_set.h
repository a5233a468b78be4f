#pragma once
// The lexicons one session reads: the built-in lexicon or a loaded pack, the
// word-pair map, and the version of the rules file in force.
#include <cstdint>
#include <memory>
#include <string>

#include "signed/signature.h"

namespace drovanel_core::fst {
class FstMap;
}
namespace drovanel_core::lexicon {
class Lex;
}

namespace drovanel_core::engine {

class LexiconSet {
 public:
  // The built-in lexicon and word pairs.
  LexiconSet();
  ~LexiconSet();
  LexiconSet(const LexiconSet&) = delete;
  LexiconSet& operator=(const LexiconSet&) = delete;

  const lexicon::Lex& lex() const { return *lex_; }
  const fst::FstMap& pairs() const { return *pairs_; }

  // Loads a signed lexicon pack in place of the lexicon in use: the pack's
  // version, or the negative refusal code (the lexicon in use stays).
  int load_pack(const std::string& path, const signature::PublicKey& key);

  std::uint32_t rules_version() const { return rules_version_; }
  void set_rules_version(std::uint32_t v) { rules_version_ = v; }

  // version, built, words_ko, words_en and source ("pack" or "embedded").
  std::string info_json() const;

  // Another word-pair map, for tests.
  void set_pairs_for_testing(const fst::FstMap& map) { pairs_ = &map; }

 private:
  std::unique_ptr<lexicon::Lex> pack_;
  const lexicon::Lex* lex_ = nullptr;
  const fst::FstMap* pairs_ = nullptr;
  std::uint32_t rules_version_ = 0;
};

}  // namespace drovanel_core::engine

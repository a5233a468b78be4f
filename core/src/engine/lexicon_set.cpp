/*
 * Serves readers through one pointer, aimed at the embedded lexicon until a pack loads and then at
 * the copy owned here.
 */
#include "engine/lexicon_set.h"

#include "drovanel/base/json.h"
#include "lexicon/lexicon.h"
#include "lexicon/pairs.h"
#include "signed/pack.h"

namespace drovanel_core::engine {

LexiconSet::LexiconSet() : lex_(&lexicon::Lex::embedded()), pairs_(&lexicon::embedded_pairs()) {}

LexiconSet::~LexiconSet() = default;

int LexiconSet::load_pack(const std::string& path, const signature::PublicKey& key) {
  auto loaded = pack::load(path, key);
  if (!loaded) return loaded.code();
  const int version = loaded->header.version;
  pack_ = std::make_unique<lexicon::Lex>(std::move(loaded->lex));
  // The assignment above destroys any earlier pack, so lex_ has to be re-aimed before anyone reads
  // it, and a reference taken from lex() doesn't survive a second load.
  lex_ = pack_.get();
  return version;
}

std::string LexiconSet::info_json() const {
  std::string s = "{\"version\":" + std::to_string(lex_->version()) + ",\"built\":";
  base::json::esc_into(lex_->built(), s);
  s += ",\"words_ko\":" + std::to_string(lex_->words_ko()) +
       ",\"words_en\":" + std::to_string(lex_->words_en()) + ",\"source\":\"" +
       (pack_ ? "pack" : "embedded") + "\"}";
  return s;
}

}  // namespace drovanel_core::engine

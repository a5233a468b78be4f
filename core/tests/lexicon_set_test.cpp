#include "engine/lexicon_set.h"

#include <gtest/gtest.h>

#include "lexicon/lexicon.h"
#include "lexicon/pairs.h"
#include "signed/pack.h"
#include "signed/publisher_key.h"

namespace engine = drovanel_core::engine;
namespace lexicon = drovanel_core::lexicon;

namespace {

TEST(LexiconSet, StartsOnTheBuiltInDataAndKeepsItWhenAPackIsRefused) {
  engine::LexiconSet set;
  EXPECT_EQ(&set.lex(), &lexicon::Lex::embedded());
  EXPECT_EQ(&set.pairs(), &lexicon::embedded_pairs());
  EXPECT_NE(set.info_json().find("\"source\":\"embedded\""), std::string::npos);
  EXPECT_EQ(
      set.load_pack("/nonexistent/drovanel-lexicon-1.dvpk", drovanel_core::pack::publisher_key()),
      drovanel_core::pack::kUnreadable);
  EXPECT_EQ(&set.lex(), &lexicon::Lex::embedded());
  EXPECT_EQ(set.rules_version(), 0u);
}

}  // namespace

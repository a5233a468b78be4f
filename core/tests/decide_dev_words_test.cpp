// The most frequent words of the development sentences, each decided alone
// on the built-in lexicon: Korean words typed on the 2-set layout come out
// as the word in Korean text, English words stay as typed in English text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "decide/analyze.h"
#include "hangul/hangul.h"
#include "lexicon/lexicon.h"

namespace d = drovanel_core::decide;
using drovanel_core::lexicon::Lex;

namespace {

// Words that do not decide as written alone, and why.
const std::map<std::string, std::string>& exceptions() {
  static const std::map<std::string, std::string> list = {
      {"ko:새",
       "its keys are the common English word to (3.0 nats against 5.875); alone it "
       "stays English, the commit's context cues decide it in a sentence"},
  };
  return list;
}

struct Word {
  std::string kind, word;
};

std::vector<Word> top_words() {
  const char* root = std::getenv("DROVANEL_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/data/dev-top-words.tsv");
  std::vector<Word> words;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t t1 = line.find('\t'), t2 = line.find('\t', t1 + 1);
    if (t1 == std::string::npos || t2 == std::string::npos) continue;
    words.push_back({line.substr(0, t1), line.substr(t1 + 1, t2 - t1 - 1)});
  }
  return words;
}

TEST(DecideDevWords, FrequentWordsDecideAlone) {
  const std::vector<Word> words = top_words();
  std::size_t ko = 0, en = 0;
  for (const Word& w : words) (w.kind == "ko" ? ko : en) += 1;
  ASSERT_EQ(ko, 2000u);
  ASSERT_EQ(en, 2000u);

  const Lex& lex = Lex::embedded();
  d::Analysis a;
  std::vector<std::string> wrong;
  for (const Word& w : words) {
    const bool korean = w.kind == "ko";
    const std::string keys = korean ? drovanel_core::hangul::hangul_to_keys(w.word) : w.word;
    d::DecideCtx ctx;
    ctx.lex = &lex;
    ctx.around = d::lang_of(korean);
    ctx.complete = 1;
    d::analyze_into(keys, ctx, a);
    const bool listed = exceptions().count(w.kind + ":" + w.word) != 0;
    if ((a.text == w.word) == listed)
      wrong.push_back(w.kind + ":" + w.word + " (" + keys + " -> " + a.text + ")" +
                      (listed ? " is listed but decides right" : ""));
  }
  for (const std::string& s : wrong) ADD_FAILURE() << s;
}

}  // namespace

// Suggestions over the built-in lexicon: one call per iteration on a few
// realistic misspellings, each taking a different road (misspelling table,
// final ㅆ, keyboard edits, respelling, nothing found).
#include <benchmark/benchmark.h>

#include <string>

#include "lexicon/lexicon.h"
#include "suggest/suggest.h"

namespace {

namespace suggest = drovanel_core::suggest;
using drovanel_core::lexicon::Lex;

// The lexicon is fetched before the loop, so any work on its first use is not timed. Each capture
// below supplies the word, and its label becomes part of the benchmark's reported name.
void BM_KoSuggest(benchmark::State& state, std::string word) {
  const Lex& lex = Lex::embedded();
  for (auto _ : state) benchmark::DoNotOptimize(suggest::ko_suggest(lex, word));
}
BENCHMARK_CAPTURE(BM_KoSuggest, table, std::string("감사하빈다"));
// The first syllable ends in ㅅ where 갔습니다 has ㅆ.
BENCHMARK_CAPTURE(BM_KoSuggest, final_ss, std::string("갓습니다"));
// The last vowel is ㅕ for ㅛ, the key beside it on the 2-set layout.
BENCHMARK_CAPTURE(BM_KoSuggest, neighbour, std::string("안녕하세여"));
// One ㄷ too many at the end joins the last syllable as its final consonant.
BENCHMARK_CAPTURE(BM_KoSuggest, extra_key, std::string("감사합니닫"));
BENCHMARK_CAPTURE(BM_KoSuggest, known, std::string("어떻게"));
BENCHMARK_CAPTURE(BM_KoSuggest, respelled, std::string("잘지내여"));
BENCHMARK_CAPTURE(BM_KoSuggest, nothing, std::string("오늘날씨가좋네"));

void BM_EnSuggest(benchmark::State& state, std::string word) {
  const Lex& lex = Lex::embedded();
  for (auto _ : state) benchmark::DoNotOptimize(suggest::en_suggest(lex, word));
}
// The letters a and u of "because" have changed places.
BENCHMARK_CAPTURE(BM_EnSuggest, swap, std::string("becuase"));
BENCHMARK_CAPTURE(BM_EnSuggest, neighbour, std::string("qorld"));
// One l is missing, so the correction has to insert a letter.
BENCHMARK_CAPTURE(BM_EnSuggest, insertion, std::string("helo"));
BENCHMARK_CAPTURE(BM_EnSuggest, long_word, std::string("langauge"));
BENCHMARK_CAPTURE(BM_EnSuggest, known, std::string("hello"));

// Calls the respelling search directly, and reports its visit count beside the time, so a slower
// result can be told apart as more search or costlier steps.
void BM_KoRespell(benchmark::State& state, std::string word) {
  const Lex& lex = Lex::embedded();
  suggest::RespellStats stats;
  for (auto _ : state) benchmark::DoNotOptimize(suggest::ko_respell(lex, word, &stats));
  state.counters["visits"] = static_cast<double>(stats.visits);
}
BENCHMARK_CAPTURE(BM_KoRespell, two_syllables, std::string("학교애"));
// The same word as the respelled case of BM_KoSuggest, so the search can be weighed against the
// whole call.
BENCHMARK_CAPTURE(BM_KoRespell, two_words, std::string("잘지내여"));
BENCHMARK_CAPTURE(BM_KoRespell, six_syllables, std::string("그래서그런지"));
BENCHMARK_CAPTURE(BM_KoRespell, seven_syllables, std::string("오늘날씨가좋네"));

}  // namespace

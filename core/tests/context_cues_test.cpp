/*
 * Pushes records of finished words straight into an engine's history, without typing keys, and
 * asks the context cues whether those records point to Korean, to English or to a technical
 * abbreviation. Where a cue depends on known words or word pairs, the engine gets a small
 * hand-made list, so the answers rest on a few entries visible in the test. Most cues are asked
 * about a slot of the history, so the order of the pushes matters.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "engine/context.h"
#include "engine/engine.h"
#include "engine_probe.h"
#include "fixture_engine.h"

namespace e = drovanel_core::engine;
namespace c = drovanel_core::engine::context;
using drovanel_core::engine::probe;
using drovanel_test::engine_on;
using drovanel_test::FixtureLex;
using drovanel_test::FixturePairs;

namespace {

// keys holds the Latin letters typed and text what they became, so an English record has the same
// string in both. The defaults describe an English word followed by one space.
struct Rec {
  const char* keys;
  const char* text;
  bool korean = false;
  const char* separator = " ";
  float margin = 2.0f;
};

// Starts from Done::fresh() and sets just the fields the tests care about, so a record can be
// built without running a conversion.
e::Done record(const Rec& r) {
  e::Done d = e::Done::fresh();
  d.keys = r.keys;
  d.text = r.text;
  d.lang = e::lang_of(r.korean);
  d.separator = r.separator;
  d.margin = r.margin;
  d.segments = 1;
  return d;
}

// English records typed as keys = text.
void words(e::Engine& eng, std::initializer_list<const char*> list) {
  // Empties the history, so the first word pushed lands in slot 0.
  eng.reset();
  for (const char* w : list) probe(eng).history().push_back(record({w, w}));
}

TEST(ContextCues, TechnicalReading) {
  struct Case {
    Rec rec;
    const char* next;
    const char* abbreviation;  // nullptr: none
    const char* tail;
  };
  // The keys are split into an abbreviation and a Korean particle: dbdp is db followed by dp,
  // which types 에, and dmfh is dm followed by fh, 로. The next word decides whether the split is
  // plausible. It may carry an ending, as 접속했어 does, and the particle may be missing altogether,
  // as in the row for db.
  const Case cases[] = {
      {{"dbdp", "유에"}, "접속", "db", "에"},
      {{"dbdp", "db에"}, "접속했어", "db", "에"},  // already reads so
      {{"dbdptj", "유에서"}, "계정", "db", "에서"},
      {{"db", "유"}, "로그인", "db", ""},
      {{"dmfh", "으로"}, "확인", "dm", "로"},
      {{"snsdp", "눈에"}, "사진", "sns", "에"},
      {{"sns", "눈"}, "사진", nullptr, ""},               // 사진 only after 에
      {{"dbdp", "유에"}, "사과", nullptr, ""},            // no technical word follows
      {{"dbdhk", "유와요"}, "접속", nullptr, ""},         // not a particle tail
      {{"dbdp", "유에", true, ""}, "접속", nullptr, ""},  // no space after it
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.rec.text);
    const e::Done d = record(k.rec);
    const auto r = c::technical_reading(d, k.next);
    // An ASSERT, since the checks below make sense only if both sides agree on whether there is a
    // reading.
    ASSERT_EQ(r.has_value(), k.abbreviation != nullptr);
    if (r) {
      EXPECT_EQ(r->abbreviation, k.abbreviation);
      EXPECT_EQ(r->tail, k.tail);
    }
  }
  e::Done manual = record({"dbdp", "유에"});
  // The same keys, text and next word are accepted in the table, so only the manual mark can cause
  // the refusal.
  manual.manual = 1;
  EXPECT_FALSE(c::technical_reading(manual, "접속"));
}

TEST(ContextCues, RecordTests) {
  // The cues in this test are asked about a single record, so an engine without a fixture list is
  // enough.
  auto eng = e::Engine::create(std::nullopt);
  // The first record is accepted; the others show what rules one out: two keys instead of three,
  // no separator after the word, or an English record.
  EXPECT_TRUE(probe(*eng).cues().previous_korean_slip(record({"gkf", "할", true})));
  EXPECT_FALSE(probe(*eng).cues().previous_korean_slip(record({"gk", "하", true})));
  EXPECT_FALSE(probe(*eng).cues().previous_korean_slip(record({"gkf", "할", true, ""})));
  EXPECT_FALSE(probe(*eng).cues().previous_korean_slip(record({"gkf", "gkf", false})));

  EXPECT_TRUE(probe(*eng).cues().short_context(record({"hello", "hello"})));
  // An empty record still counts as short context. A full stop, a double space or a Korean record
  // does not.
  EXPECT_TRUE(probe(*eng).cues().short_context(record({"", ""})));
  EXPECT_FALSE(probe(*eng).cues().short_context(record({"hello.", "hello."})));
  EXPECT_FALSE(probe(*eng).cues().short_context(record({"hello", "hello", false, "  "})));
  EXPECT_FALSE(probe(*eng).cues().short_context(record({"dkssud", "안녕", true})));
}

TEST(ContextCues, KoreanBesideSlip) {
  auto eng = engine_on(FixtureLex().ko("가", 40).ko("안녕", 40).ko("할", 40).en("hello", 60));
  struct Case {
    Rec rec;
    const char* keys;
    bool slip;
  };
  // One side must be a Korean word when read as Korean keys, and the other a near miss of one: rk
  // is 가, and dkssyd is one key away from dkssud, 안녕. It works in either order, as gkr, one key
  // from gkf (할), shows before rk. Two near misses together are not enough, and neither is a
  // record with a margin as wide as 9.5.
  const Case cases[] = {
      {{"rk", "rk"}, "dkssyd", true},   // 가 and a near miss of 안녕
      {{"rk", "rk"}, "dkssud", false},  // a word itself, no near miss
      {{"rk", "rk"}, "hello", false},   // an English word
      {{"rk", "rk"}, "dk", false},      // too short for a near miss
      {{"rk", "rk", false, " ", 9.5f}, "dkssyd", false},
      {{"rk", "rk", true}, "dkssyd", false},  // a Korean record
      {{"gkr", "gkr"}, "rk", true},           // 가 after a near miss of 할
      {{"gkr", "gkr"}, "dkssyd", false},
      {{"gkr", "gkr"}, "Rk", false},  // R gives ㄲ: 까 is no word
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.rec.keys) + " " + k.keys);
    EXPECT_EQ(probe(*eng).cues().korean_beside_slip(record(k.rec), k.keys), k.slip);
  }
  // Repeats the first row of the table, now with its keys learned, and the answer flips. It comes
  // after the loop because it changes the engine that the rows share.
  probe(*eng).user().learned_set.insert("dkssyd");
  EXPECT_FALSE(probe(*eng).cues().korean_beside_slip(record({"rk", "rk"}), "dkssyd"));
}

TEST(ContextCues, EnglishPhrases) {
  // Static, so the pairs outlive the engine however it holds on to them.
  static const FixturePairs pairs = FixturePairs().add("able to", 7).build();
  auto eng = e::Engine::create(std::nullopt);
  eng->set_pairs_for_testing(pairs);
  struct Case {
    std::initializer_list<const char*> words;
    bool question_to;
    bool finishes;
  };
  // question_to needs a question word further back, while finishes_english_phrase asks for less:
  // both rows that satisfy the first satisfy the second too. For a closing to or so, the word
  // before it matters: want to and told him so finish a phrase, what to and go so do not.
  const Case cases[] = {
      {{"where", "did", "you", "go", "to"}, true, true},
      {{"who", "will", "you", "talk", "to"}, true, true},
      {{"you", "talk", "to"}, false, true},          // no question word
      {{"I", "want", "to"}, false, true},            // want before to
      {{"be", "able", "to"}, false, true},           // the word-pair map
      {{"I", "am", "thinking", "so"}, false, true},  // thinking: think + ing
      {{"I", "so"}, false, true},
      {{"told", "him", "so"}, false, true},  // verb, object, so
      {{"please", "pay", "attention", "to"}, false, true},
      {{"the", "end", "to"}, false, false},  // no giving before it
      {{"went", "so"}, false, false},
      {{"what", "to"}, false, false},
      {{"go", "so"}, false, false},
  };
  for (const auto& k : cases) {
    words(*eng, k.words);
    const std::size_t last = probe(*eng).history().last_slot();
    // Reads the slot before the last, so each row needs at least two words.
    SCOPED_TRACE(probe(*eng).history()[last - 1].keys + " " + probe(*eng).history()[last].keys);
    EXPECT_EQ(probe(*eng).cues().question_to(last), k.question_to);
    EXPECT_EQ(probe(*eng).cues().finishes_english_phrase(last), k.finishes);
  }
  // A Korean word breaks the walk back.
  eng->reset();
  probe(*eng).history().push_back(record({"where", "where"}));
  probe(*eng).history().push_back(record({"dkssud", "안녕", true}));
  probe(*eng).history().push_back(record({"go", "go"}));
  probe(*eng).history().push_back(record({"to", "to"}));
  // Slot 3 is to, the fourth record since the reset.
  EXPECT_FALSE(probe(*eng).cues().question_to(3));
}

TEST(ContextCues, KoreanPair) {
  // Korean and English pairs share one map. The record so can be read as 내, so 내 친구 (60) stands
  // against think so (120) in the table below.
  static const FixturePairs pairs = FixturePairs()
                                        .add("가 학교", 40)
                                        .add("내 친구", 60)
                                        .add("애 기도", 3)
                                        .add("think so", 120)
                                        .build();
  auto eng = engine_on(FixtureLex()
                           .ko("가", 40)
                           .ko("내", 40)
                           .ko("애", 40)
                           .ko("학교", 40)
                           .ko("친구", 40)
                           .ko("친구의", 40)
                           .en("so", 40)
                           .en("do", 40)
                           .en("think", 40));
  eng->set_pairs_for_testing(pairs);
  // records are the words already typed and text is the word that follows them. The question is
  // whether the last record, kept as English, was meant as Korean: rk is 가, so is 내 and do is 애.
  struct Case {
    std::initializer_list<Rec> records;
    const char* text;
    bool korean;
  };
  const Case cases[] = {
      {{{"rk", "rk"}}, "학교!", true},             // no common English word: the pair decides
      {{{"rk", "rk"}}, "학교\u2019\u2026", true},  // curly quote and ellipsis are marks too
      {{{"rk", "rk"}}, "학교\U0001F600", true},    // and so is an emoji
      {{{"rk", "rk"}}, "친구", false},
      {{{"RK", "RK"}}, "학교", false},                      // all capitals
      {{{"rk", "rk"}}, "학ㄱ", false},                      // not whole syllables
      {{{"so", "so"}}, "친구", true},                       // 내 친구, nothing English before it
      {{{"think", "think"}, {"so", "so"}}, "친구", false},  // think so
      {{{"do", "do"}}, "기도", true},                       // 애 with a pair and no English one
  };
  for (const auto& k : cases) {
    // Clears the records of the row before. The pairs, set once ahead of the loop, stay in place.
    eng->reset();
    for (const Rec& r : k.records) probe(*eng).history().push_back(record(r));
    SCOPED_TRACE(probe(*eng).history().back().keys + std::string(" ") + k.text);
    EXPECT_EQ(probe(*eng).cues().korean_pair(probe(*eng).history().last_slot(), k.text), k.korean);
  }
}

TEST(ContextCues, PreviousBiases) {
  static const FixturePairs pairs = FixturePairs().add("학교 가", 30).build();
  auto eng = engine_on(FixtureLex().ko("학교", 40).ko("가", 40).ko("새", 40).en("to", 40));
  eng->set_pairs_for_testing(pairs);
  // gkrry types 학교, which becomes slot 0. The pair 학교 가 can therefore support 가 as the next word,
  // while 나 has no pair here.
  probe(*eng).history().push_back(record({"gkrry", "학교", true}));
  EXPECT_TRUE(probe(*eng).cues().previous_bias_korean(0, "가", "apple"));  // length and the pair
  EXPECT_FALSE(probe(*eng).cues().previous_bias_korean(0, "가", "the"));   // the favours English
  EXPECT_FALSE(probe(*eng).cues().previous_bias_korean(0, "나", "apple"));
  // These two land in slots 1 and 2, which the slot numbers below refer to.
  probe(*eng).history().push_back(record({"is", "is"}));
  probe(*eng).history().push_back(record({"to", "to"}));
  EXPECT_FALSE(probe(*eng).cues().previous_bias_korean(1, "가", "apple"));  // an English record
  EXPECT_FALSE(probe(*eng).cues().previous_bias_loose(1));  // is expects more English
  EXPECT_TRUE(probe(*eng).cues().previous_bias_loose(2));
  // The first argument is the Korean reading of the record's keys: to types 새 and go types 해. The
  // last argument is the word that follows.
  EXPECT_TRUE(probe(*eng).cues().previous_bias_fits("새", record({"to", "to"}),
                                                    "학교"));  // modifier + noun
  EXPECT_TRUE(probe(*eng).cues().previous_bias_fits("해", record({"go", "go"}),
                                                    "봐"));  // auxiliary pair
  EXPECT_FALSE(probe(*eng).cues().previous_bias_fits("가", record({"to", "to"}),
                                                     "학교"));  // English keys
  // Same reading and same following word as the refused call above; only the record's keys differ,
  // and rk is not an English word in the list.
  EXPECT_TRUE(probe(*eng).cues().previous_bias_fits("가", record({"rk", "rk"}), "학교"));
}

}  // namespace

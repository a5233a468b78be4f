/*
 * Tests what the engine makes of text it did not see being typed, and the texts it offers in
 * return. set_context() reads the text before the caret, sets marks such as sentence start, and
 * takes the last word back as an open word that further keys extend. convert_text() rewrites a
 * whole passage without touching that state, and preview_json() describes the open or last
 * finished word with its suggestion and predictions. The EngineText tests call the functions for
 * suggestions, predictions and word tests directly. Tests use either the built-in lexicon through
 * fresh() or a small fixture whose costs fix the order of results.
 */
#include <gtest/gtest.h>

#include <string>

#include "drovanel/testing/simulate.h"
#include "engine/convert.h"
#include "engine/engine.h"
#include "engine_probe.h"
#include "fixture_engine.h"
#include "lexicon/lexicon.h"

namespace e = drovanel_core::engine;
using drovanel_core::engine::probe;
using drovanel_core::lexicon::Lex;
using drovanel_test::engine_on;
using drovanel_test::FixtureLex;

namespace {

std::unique_ptr<e::Engine> fresh() { return e::Engine::create(std::nullopt); }

TEST(EngineSetContext, Flags) {
  struct Case {
    // Owned as a string, unlike in the other tables, because some rows build their text at run
    // time, such as 64 letters x.
    std::string text;
    bool sentence_start;
    bool after_emoji;
    bool after_number;
    const char* seeded;  // keys of the word taken back, or ""
  };
  // A word of 64 keys is taken back and one of 65 is not. A word is also refused when its keys
  // would not give the same text again: 각ㅏ has the keys rkrk, which compose to 가가.
  const Case cases[] = {
      {"", true, false, false, ""},
      {"Hello. ", true, false, false, ""},
      {"Hello.\n", true, false, false, ""},  // the line feed is not trimmed and ends a sentence
      {"Hello.\t ", true, false, false, ""},
      {"hello ", false, false, false, ""},
      {"hello\u00a0", false, false, false, ""},   // a no-break space: no word, no sentence start
      {"ㅋㅋ ", false, true, false, ""},          // a laugh before the space
      {"ㅋㅋ", false, false, false, "zz"},        // the caret right after it: the laugh is the word
      {"hi \U0001F600", false, true, false, ""},  // an emoji seeds nothing
      {"hi \U0001F600 ", false, true, false, ""},
      {"1,000 ", false, false, true, ""},
      {"1,000  ", false, false, false, ""},
      {"1,000\t", false, false, false, ""},
      {"a1 ", false, false, false, ""},
      {"hello", false, false, false, "hello"},
      {"안녕", false, false, false, "dkssud"},
      {"say 안녕", false, false, false, "dkssud"},
      {std::string(64, 'x'), false, false, false, "64"},
      {std::string(65, 'x'), false, false, false, ""},
      {"각ㅏ", false, false, false, ""},  // its keys compose to 가가
      {"caf\u00e9", false, false, false, ""},
      {"x\U0001F600", false, true, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto eng = fresh();
    // Leaves one finished word and one open word behind, so the empty history and new keys checked
    // below prove that set_context drops the old state.
    drovanel_testing::simulate(*eng, "dkssud gksrmf");  // dropped by the reset
    eng->set_context(c.text);
    EXPECT_EQ(probe(*eng).sentence_start(), c.sentence_start);
    EXPECT_EQ(probe(*eng).after_emoji(), c.after_emoji);
    EXPECT_EQ(probe(*eng).after_number(), c.after_number);
    EXPECT_TRUE(probe(*eng).history().empty());
    // The table writes "64" in place of the 64 letters; here it is turned into the real keys.
    const std::string seeded = std::string(c.seeded) == "64" ? std::string(64, 'x') : c.seeded;
    EXPECT_EQ(probe(*eng).tok().keys, seeded);
    if (!seeded.empty()) {
      EXPECT_EQ(probe(*eng).tok().toggled, 1);
      // The word starts after the last space: in "say 안녕" that space is at 3, so the word is read
      // from 4. Without a space rfind returns npos, and npos + 1 wraps to 0, which takes the whole
      // text.
      EXPECT_EQ(probe(*eng).tok().shown, c.text.substr(c.text.rfind(' ') + 1));
    }
  }
}

TEST(EngineSetContext, WordMarksFromTheTextBefore) {
  struct Case {
    const char* text;
    bool chat;
    bool after_number;
  };
  // The chat mark is set for a word that opens the text or a sentence, or follows a laugh and an
  // ordinary space. The number mark needs exactly one ordinary space: two spaces or a no-break
  // space clear it.
  const Case cases[] = {
      {"hello", true, false},
      {"  hello", true, false},
      {"안녕 hello", false, false},
      {"Hi. hello", true, false},
      {"Hi.\nhello", true, false},
      {"ㅋㅋ hello", true, false},
      {"ㅋㅋ\u00a0hello", false, false},  // nothing trimmed before the word
      {"1,000 kg", false, true},
      {"1,000  kg", false, false},
      {"1,000\u00a0kg", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto eng = fresh();
    eng->set_context(c.text);
    // Checked first, because the marks below mean something only if a word was taken back.
    ASSERT_FALSE(probe(*eng).tok().empty());
    EXPECT_EQ(probe(*eng).tok().chat, c.chat);
    EXPECT_EQ(probe(*eng).tok().after_number, c.after_number);
    // The engine is new and nobody has toggled it, so the word carries no forced language and
    // starts in the engine's current one.
    EXPECT_EQ(probe(*eng).tok().forced_lang, std::nullopt);
    EXPECT_EQ(probe(*eng).tok().start_lang, probe(*eng).lang());
    EXPECT_EQ(probe(*eng).tok().sentence, 0);
    EXPECT_FALSE(probe(*eng).tok().remembered.has_value());
  }
}

TEST(EngineSetContext, SeededWordGoesOn) {
  auto eng = fresh();
  // Set by hand, since a new engine starts in English and g would not be read as ㅎ.
  probe(*eng).lang() = e::Lang::Korean;
  eng->set_context("오늘 안녕");
  const e::Edit& ed = eng->key_ref('g', 0);
  // ㅎ cannot join the finished syllable 녕, so it is simply appended and nothing on screen is
  // deleted.
  EXPECT_EQ(ed.back, 0u);
  EXPECT_EQ(ed.text, "ㅎ");
  EXPECT_EQ(probe(*eng).tok().shown, "안녕ㅎ");
}

TEST(EngineSetContext, KeepsTheLanguageSetByHand) {
  struct Case {
    const char* script;
    const char* context;
    std::optional<e::Lang> forced_lang;
    e::Lang start_lang;
  };
  constexpr auto en = e::Lang::English, ko = e::Lang::Korean;
  // A language set with {T} survives only if the context ends in that same word. In the first row
  // the keys dkssud match and English stays forced; dkssu is a different word, so nothing carries
  // over. In the last row a space ended the word, not the toggle: no language is forced, but the
  // engine is still in Korean.
  const Case cases[] = {
      {"dkssud{T}", "say dkssud", en, en},       // the open word toggled back to its keys
      {"{T}dkssud{T}", "안녕", ko, ko},          // a word the toggle committed
      {"dkssud{T}", "dkssu", std::nullopt, en},  // another word takes nothing over
      {"dkssud", "안녕", std::nullopt, en},      // a language nobody set
      {"{T}dkssud ", "안녕", std::nullopt, ko},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    auto eng = fresh();
    drovanel_testing::simulate(*eng, c.script);
    eng->set_context(c.context);
    ASSERT_FALSE(probe(*eng).tok().empty());
    EXPECT_EQ(probe(*eng).tok().forced_lang, c.forced_lang);
    EXPECT_EQ(probe(*eng).tok().start_lang, c.start_lang);
  }
}

TEST(EngineConvertText, Modes) {
  struct Case {
    const char* text;
    std::uint8_t mode;
    const char* converted;
  };
  // Mode 1 reads keys as Korean and mode 2 turns Hangul into keys; other numbers decide word by
  // word. For hello, h is ㅗ, e and l make 디, and l and o give ㅣ and ㅐ, which mode 0 turns back
  // into hello.
  const Case cases[] = {
      {"dkssud gksrmf", 1, "안녕 한글"},
      {"hello", 1, "ㅗ디ㅣㅐ"},
      {"안녕 한글", 2, "dkssud gksrmf"},
      {"ㅋㅋ 값", 2, "zz rkqt"},
      {"dkssudgktpdy hello", 0, "안녕하세요 hello"},
      {"안녕 ㅋㅋ", 0, "안녕 ㅋㅋ"},      // Korean and a chat abbreviation stay
      {"ㅗ디ㅣㅐ", 0, "hello"},           // jamo that is no abbreviation is decided again
      {"dkssud gksrmf", 7, "안녕 한글"},  // any other mode is automatic
      {"  a\n\n b\t", 2, "  a\n\n b\t"},  // white space is copied
      {"", 0, ""},
      {"slack에 dkssud", 0, "slack에 안녕"},  // Hangul runs stay, the rest is decided
      {"1,000", 1, "1,000"},
  };
  // One engine can serve all rows because a conversion leaves no state behind for the next.
  auto eng = fresh();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(eng->convert_text(c.text, e::convert_mode(c.mode)), c.converted);
  }
}

TEST(EngineConvertText, CommonEnglishAfterKorean) {
  auto eng = fresh();
  // Korean so far: a common English word in punctuation stays as typed.
  EXPECT_EQ(eng->convert_text("안녕 (hello), dkssud", e::ConvertMode::AsTyped),
            "안녕 (hello), 안녕");
  EXPECT_EQ(eng->convert_text("안녕 so!", e::ConvertMode::AsTyped), "안녕 so!");
  EXPECT_EQ(eng->convert_text("so!", e::ConvertMode::AsTyped), "so!");
  // Unless the word or its core is to be converted: then it is decided.
  for (const char* forced : {"so", "so!"}) {
    SCOPED_TRACE(forced);
    // Assignment replaces the set, so each round tests one form alone: first the bare word, then
    // the word with its punctuation.
    probe(*eng).user().force_set = {forced};
    EXPECT_EQ(eng->convert_text("안녕 so!", e::ConvertMode::AsTyped), "안녕 내!");
  }
}

TEST(EngineConvertText, LeavesTheEngineAlone) {
  auto eng = fresh();
  // Sets up a finished word and an open one, so that a change to either would show in the checks
  // after the conversion.
  drovanel_testing::simulate(*eng, "dkssud gks");
  const std::string before = eng->preview_json();
  eng->convert_text("gksrmf rkwk hello", e::ConvertMode::AsTyped);
  EXPECT_EQ(probe(*eng).lang(), e::Lang::Korean);
  EXPECT_EQ(probe(*eng).tok().keys, "gks");
  EXPECT_EQ(probe(*eng).history().size(), 1u);
  EXPECT_EQ(eng->preview_json(), before);
}

TEST(EnginePreview, EmptyForm) {
  auto eng = fresh();
  const std::string json = eng->preview_json();
  EXPECT_EQ(json, R"({"typed":"","converted":"","alt":"","on_screen":0,"shown":"","suggest":""})");
  // Fixes the length of the empty form, which has no predict member at all.
  EXPECT_EQ(json.size(), 74u);
  // Six backspaces match the six keys typed, although the screen shows just two syllables.
  drovanel_testing::simulate(*eng, "dkssud{B}{B}{B}{B}{B}{B}");  // a word typed and taken back
  EXPECT_EQ(eng->preview_json(), json);
}

TEST(EnginePreview, Words) {
  auto eng = engine_on(FixtureLex()
                           .ko("안녕", 20)
                           .ko("안녕하세요", 30)
                           .ko("안녕히", 40)
                           .en("hello", 20)
                           .en("help", 30)
                           .en("helper", 40));
  struct Case {
    const char* script;
    const char* json;
  };
  // on_screen is 1 while the converted form is shown and 0 while the keys are. After {T} the
  // predict list is present but empty, unlike in the empty form. Predictions come in order of
  // cost, here 20, 30, 40.
  const Case cases[] = {
      {"dkssud",
       R"({"typed":"dkssud","converted":"안녕","alt":"","on_screen":1,"shown":"안녕","suggest":"",)"
       R"("predict":["안녕","안녕하세요","안녕히"]})"},
      {"dkssud ",  // the last finished word
       R"({"typed":"dkssud","converted":"안녕","alt":"","on_screen":1,"shown":"안녕","suggest":"",)"
       R"("predict":["안녕","안녕하세요","안녕히"]})"},
      {"hel",
       R"({"typed":"hel","converted":"ㅗ디","alt":"","on_screen":0,"shown":"hel","suggest":"help",)"
       R"("predict":["hello","help","helper"]})"},
      {"dkssud{T}",
       R"({"typed":"dkssud","converted":"안녕","alt":"","on_screen":0,"shown":"dkssud","suggest":"",)"
       R"("predict":[]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    eng->reset();
    // The rows share one engine, and a Korean row can leave it in Korean. Setting English again
    // keeps a row from depending on the one before.
    probe(*eng).lang() = e::Lang::English;
    drovanel_testing::simulate(*eng, c.script);
    EXPECT_EQ(eng->preview_json(), c.json);
  }
}

TEST(EnginePreview, PredictionsFromASplitSuggestion) {
  // The respelling has no completions itself: its head is a word and the
  // rest is completed.
  auto eng =
      engine_on(FixtureLex().ko("학교", 20).ko("가방", 30).ko("가게", 40).typo("핚교가", "학교가"));
  probe(*eng).lang() = e::Lang::Korean;
  eng->set_context("핚교가");
  // The capital R is ㄲ, so gkR makes 핚, ry makes 교 and rk makes 가.
  ASSERT_EQ(probe(*eng).tok().keys, "gkRryrk");
  EXPECT_EQ(eng->preview_json(),
            R"({"typed":"gkRryrk","converted":"핚교가","alt":"","on_screen":1,"shown":"핚교가",)"
            R"("suggest":"학교가","predict":["학교가방","학교가게"]})");
}

TEST(EnginePreview, SuggestionOnTheBuiltInLexicon) {
  auto eng = fresh();
  // {T} first switches to Korean. The last key is u for ㅕ where 안녕하세요 needs y for ㅛ.
  drovanel_testing::simulate(*eng, "{T}dkssudgktpdu");
  EXPECT_EQ(probe(*eng).tok().shown, "안녕하세여");
  const std::string json = eng->preview_json();
  // Searches for one member instead of comparing the whole text, because the other members also
  // depend on the built-in word lists.
  EXPECT_NE(json.find(R"("suggest":"안녕하세요")"), std::string::npos) << json;
}

TEST(EngineText, Predictions) {
  const Lex lex = FixtureLex()
                      .ko("안녕", 20)
                      .ko("안녕하세요", 30)
                      .ko("안녕히", 40)
                      .ko("안경", 50)
                      .en("hello", 20)
                      .en("help", 30)
                      .en("helper", 40)
                      .en("helpers", 50)
                      .build();
  struct Case {
    const char* text;
    std::vector<std::string> predicted;
  };
  // At most three words come back, cheapest first, so 안경 and helpers, both at 50, drop out for 안
  // and hel. Text before the word is kept, and the capitals typed are carried over. Punctuation
  // after an English word is kept too, while anything after the last Korean syllable ends
  // prediction.
  const Case cases[] = {
      {"안", {"안녕", "안녕하세요", "안녕히"}},
      {"저 안녕", {"저 안녕", "저 안녕하세요", "저 안녕히"}},
      {"안녕.", {}},  // something follows the last syllable
      {"안녕ㅎ", {}},
      {"hel", {"hello", "help", "helper"}},
      {"Hel", {"Hello", "Help", "Helper"}},
      {"HEL", {"HELLO", "HELP", "HELPER"}},
      {"H", {"Hello", "Help", "Helper"}},  // one capital letter is a capital first letter
      {"say helpe!", {"say helper!", "say helpers!"}},
      {"don'he", {}},  // a contraction tail
      {"xyz", {}},
      {"123", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(e::predict_words(lex, c.text), c.predicted);
  }
}

TEST(EngineText, Suggestions) {
  const Lex& lex = Lex::embedded();
  // Only the misspelt word is replaced; the word before it and the mark after it stay. nullopt
  // means there is nothing to suggest.
  EXPECT_EQ(e::suggest_text(lex, "저는 안녕하세여!"), "저는 안녕하세요!");
  EXPECT_EQ(e::suggest_text(lex, "hello"), std::nullopt);
  EXPECT_EQ(e::en_suggest_text(lex, "(becuase)"), "(because)");
  EXPECT_EQ(e::en_suggest_text(lex, "안녕"), std::nullopt);
}

TEST(EngineText, Tests) {
  struct Case {
    const char* text;
    bool contraction;
    bool clean;
    bool jamo;
    bool number;
  };
  // The four tests are independent: ㅋㅋ is both clean and bare jamo, while ㅋㅋㅋㅋ is bare jamo alone
  // because it is no known abbreviation. A number has to begin and end with a digit, so both "1,"
  // and ",1" fail.
  const Case cases[] = {
      {"don't", true, false, false, false},
      {"I'm.", true, false, false, false},
      {"we\u2019re", true, false, false, false},
      {"can't've", true, false, false, false},
      {"y'all", false, false, false, false},  // three letters after the apostrophe
      {"'em", false, false, false, false},    // the apostrophe starts the text
      {"dont", false, false, false, false},
      {"안녕", false, true, false, false},
      {"안녕!", false, true, false, false},
      {"ㅋㅋ", false, true, true, false},
      {"ㅋㅋㅋㅋ", false, false, true, false},  // no abbreviation
      {"안ㄴ", false, false, false, false},
      {"ㆍ", false, false, false, false},  // a wide letter, but no bare jamo
      {"1,000.5", false, false, false, true},
      {"1,", false, false, false, false},
      {",1", false, false, false, false},
      {"1-2", false, false, false, false},
      {"", false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(e::contraction_tail(c.text), c.contraction);
    EXPECT_EQ(e::clean_korean(c.text), c.clean);
    EXPECT_EQ(e::bare_jamo(c.text), c.jamo);
    EXPECT_EQ(e::is_number(c.text), c.number);
  }
  auto eng = fresh();
  // The capital letter does not keep Hello from being found as a word.
  EXPECT_TRUE(e::is_english_word(eng->lexicon(), "Hello"));
  EXPECT_FALSE(e::is_english_word(eng->lexicon(), "dkssud"));
}

}  // namespace

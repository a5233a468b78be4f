/*
 * Types keys into engines and checks both the Edit returned for a key and the state read through
 * probe. An Edit says how many characters to delete, what to insert and whether the host should
 * still handle the key itself. The engine keeps one open word and a short history of finished
 * words with their separators, which is how a backspace can open a word again. Helpers that judge
 * text, such as diff_into and fix_shift_rollover, are tested on their own with tables. The last
 * test types random keys and compares a simulated screen with the engine's state after the edits.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "drovanel/testing/screen.h"
#include "drovanel/testing/simulate.h"
#include "engine/engine.h"
#include "engine_probe.h"
#include "fixture_engine.h"

namespace e = drovanel_core::engine;
using drovanel_core::engine::probe;
using drovanel_test::engine_on;
using drovanel_test::FixtureLex;

namespace {

std::unique_ptr<e::Engine> fresh() { return e::Engine::create(std::nullopt); }

// Each call uses a new engine, so no language, history or count leaks from one script to the next.
// Commands in braces such as {B} act on the engine; other characters are typed one by one.
std::string typed(std::string_view script) {
  auto eng = fresh();
  return drovanel_testing::simulate(*eng, script);
}

TEST(EngineEdit, DiffCountsWholeCharacters) {
  struct Case {
    const char* old_text;
    const char* new_text;
    std::uint32_t back;
    const char* text;
  };
  // 한글 to 한국 shares 한, so one character is deleted and 국 inserted. 가 is EA B0 80 and 각 is EA B0 81
  // in UTF-8: a comparison of bytes would keep two of them and cut a character apart.
  const Case cases[] = {
      {"한글", "한국", 1, "국"},
      {"가", "각", 1, "각"},  // the lead bytes agree, the characters do
                              // not
      {"", "abc", 0, "abc"},
      {"hello", "hello", 0, ""},
      {"rkt", "갓", 3, "갓"},
      {"안녕", "안", 1, ""},
  };
  // Old content shows that diff_into replaces the buffer and does not append. From the second case
  // on it holds the previous result.
  std::string buf = "stale";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.old_text);
    EXPECT_EQ(e::diff_into(c.old_text, c.new_text, buf), c.back);
    EXPECT_EQ(buf, c.text);
    EXPECT_EQ(e::diff(c.old_text, c.new_text), std::make_pair(c.back, std::string(c.text)));
  }
}

TEST(EngineEdit, WireAndEmoji) {
  e::Edit ed;
  ed.text = "한국";
  ed.back = 2;
  ed.pass = 0;
  ed.korean = 1;
  ed.composing = 1;
  ed.flags = 5;
  // Six fields parted by tabs: back, text, pass, korean, composing, flags. Their order is the
  // format, so a reader depends on it.
  EXPECT_EQ(ed.wire(), "2\t한국\t0\t1\t1\t5");
  // An untouched Edit changes nothing and passes the key on, which is the default for keys the
  // engine leaves alone.
  EXPECT_EQ(e::Edit{}.wire(), "0\t\t1\t0\t0\t0");
  // An emoji can consist of several code points that arrive one at a time, so the joiner, the
  // variation selector and the tag letters must count as well.
  for (char32_t c : {U'😀', U'\u200D', U'\uFE0F', U'\u2764', U'\u2B50', U'\U000E0067'})
    EXPECT_TRUE(e::emoji_part(c)) << static_cast<std::uint32_t>(c);
  // U+1FB00 comes directly after a block of pictographs and marks the end of the range.
  for (char32_t c : {U'a', U'한', U'\u2000', U'\U0001FB00'})
    EXPECT_FALSE(e::emoji_part(c)) << static_cast<std::uint32_t>(c);
}

TEST(EngineText, WordTests) {
  EXPECT_EQ(e::word_body("hello!?"), "hello");
  // Only punctuation is cut from the end; a digit belongs to the word.
  EXPECT_EQ(e::word_body("a1."), "a1");
  EXPECT_EQ(e::word_body("..."), "");
  EXPECT_TRUE(e::ends_sentence("dkssud?"));
  EXPECT_FALSE(e::ends_sentence("dkssud,"));
  EXPECT_TRUE(e::whole_syllables("안녕"));
  EXPECT_FALSE(e::whole_syllables("안ㄴ"));
  // Empty text has no incomplete syllable, yet it does not count as whole.
  EXPECT_FALSE(e::whole_syllables(""));
}

TEST(EngineKeys, Scripts) {
  struct Case {
    const char* script;
    const char* screen;
  };
  // Backspace works at two levels. In a word still being typed it takes back one key, so gks turns
  // from 한 into 하. In a word opened again it takes a whole shown character, so 안녕 becomes 안 and
  // not 안녀.
  const Case cases[] = {
      {"dkssud ", "안녕 "},
      {"dkssud.", "안녕."},  // the full stop joins the open word
      {"gks{B}", "하"},      // one key taken back: one jamo
      {"rk{B}{B}", ""},
      {"a{B}", ""},              // a one-character word deleted by the engine
      {"dkssud {B}", "안녕"},    // the separator goes, the word opens again
      {"dkssud {B}{B}", "안"},   // a reopened word loses one shown character
      {"dkssud .{B}", "안녕 "},  // a longer separator loses its last character
      {"dkssud{S}", "안녕"},
      {"dkssud{S}.", "안녕."},  // punctuation after a settle joins its separator
      {"dkssud{R}gksrmf", "안녕한글"},
      {"dkssud 😀", "안녕 😀"},        // the emoji passes and resets
      {"dkssud    .", "안녕    ."},  // so does a fifth boundary character
      {"dkssud\tgksrmf\n", "안녕\t한글\n"},
      {"{B}", ""},
      {"{X}a", "a"},         // unknown commands do nothing
      {"hello{", "hello{"},  // an unclosed brace is typed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(typed(c.script), c.screen);
  }
}

std::string times(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Past the longest word the decision judges, only the word's tail is
// rendered again: the screen must still read the whole word.
TEST(EngineKeys, LongWordsKeepTheirReading) {
  struct Case {
    std::string script;
    std::string screen;
  };
  // The words run from 75 keys (12 times 6 and 3 more) to 240 (40 times 6). After 40 times hello,
  // the keys dkssud must stay Latin although alone they read 안녕: the tail follows the language of
  // the whole word.
  const Case cases[] = {
      {times("dkssud", 40) + " ", times("안녕", 40) + " "},
      {"{T}" + times("z", 200), times("ㅋ", 200)},
      {times("hello", 40) + "dkssud", times("hello", 40) + "dkssud"},
      {times("dkssud", 15) + "{B}", times("안녕", 14) + "안녀"},
      {times("dkssud", 15) + "{B}d", times("안녕", 15)},
      {times("dkssud", 15) + "{T}dk", times("dkssud", 15) + "dk"},
      {times("dkssud1", 15) + "dkssud", times("안녕1", 15) + "안녕"},
      {times("gksrmf", 12) + "Qkd", times("한글", 12) + "빵"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(typed(c.script), c.screen);
  }
}

TEST(EngineKeys, BackspaceRemovesOneJamo) {
  auto eng = fresh();
  drovanel_testing::simulate(*eng, "gks");
  EXPECT_EQ(probe(*eng).tok().shown, "한");
  // Removing the key s turns 한 into 하, which on screen is one character replaced by another. The
  // engine does this itself, so the key must not pass, or the host would delete one more
  // character.
  const e::Edit& ed = eng->key_ref(e::kBackspace, 0);
  EXPECT_EQ(ed.back, 1u);
  EXPECT_EQ(ed.text, "하");
  EXPECT_EQ(ed.pass, 0);
  EXPECT_EQ(ed.composing, 1);
  EXPECT_EQ(probe(*eng).tok().keys, "gk");
}

TEST(EngineKeys, BackspaceOnOneCharacterClosesTheWord) {
  auto eng = fresh();
  eng->key_ref('a', 0);
  // The engine deletes the only character and closes the word, so no empty open word is left
  // behind.
  const e::Edit& ed = eng->key_ref(e::kBackspace, 0);
  EXPECT_EQ(ed.back, 1u);
  EXPECT_EQ(ed.text, "");
  EXPECT_EQ(ed.pass, 0);
  EXPECT_TRUE(probe(*eng).tok().empty());
  EXPECT_EQ(eng->key_ref(e::kBackspace, 0).pass, 1);  // nothing left: the key passes
}

TEST(EngineKeys, BackspaceOverOneSpaceReopensAndPasses) {
  auto eng = fresh();
  drovanel_testing::simulate(*eng, "dkssud ");
  ASSERT_EQ(probe(*eng).history().size(), 1u);
  // The host deletes the space, so the edit is empty. The engine only moves the word from the
  // history back to the open word; a back of 1 would delete a letter as well.
  const e::Edit& ed = eng->key_ref(e::kBackspace, 0);
  EXPECT_EQ(ed.pass, 1);
  EXPECT_EQ(ed.back, 0u);
  EXPECT_EQ(probe(*eng).tok().keys, "dkssud");
  EXPECT_EQ(probe(*eng).tok().shown, "안녕");
  EXPECT_TRUE(probe(*eng).history().empty());
}

TEST(EngineKeys, CommitAndPunctuation) {
  auto eng = fresh();
  drovanel_testing::simulate(*eng, "dkssud");
  // The reading is already on screen, so the space only closes the word and the host types it.
  const e::Edit& space = eng->key_ref(' ', 0);
  EXPECT_EQ(space.pass, 1);
  EXPECT_EQ(space.korean, 1);
  EXPECT_EQ(space.composing, 0);
  EXPECT_EQ(probe(*eng).history().back().separator, " ");
  EXPECT_EQ(probe(*eng).history().back().text, "안녕");
  EXPECT_TRUE(probe(*eng).after_space());

  drovanel_testing::simulate(*eng, "dkssud");
  const e::Edit& stop = eng->key_ref('.', 0);
  EXPECT_EQ(stop.pass, 1);
  // The full stop stays with the open word, since it may be part of it as in a web address. The
  // history therefore still holds only the first word.
  EXPECT_EQ(probe(*eng).tok().keys, "dkssud.");
  EXPECT_EQ(probe(*eng).tok().shown, "안녕.");
  EXPECT_EQ(probe(*eng).history().size(), 1u);
}

TEST(EngineKeys, SeparatorGrowsToFourThenResets) {
  auto eng = fresh();
  drovanel_testing::simulate(*eng, "dkssud    ");  // the commit's space and three more
  ASSERT_EQ(probe(*eng).history().size(), 1u);
  EXPECT_EQ(probe(*eng).history().back().separator, "    ");
  eng->key_ref('.', 0);  // the fifth boundary character
  EXPECT_TRUE(probe(*eng).history().empty());
  // A full stop that causes the reset still counts as the end of a sentence.
  EXPECT_TRUE(probe(*eng).sentence_start());
  drovanel_testing::simulate(*eng, "dkssud ,");
  eng->key_ref('\t', 0);
  // Three characters so far. Of the two spaces typed next, the first is the fourth and the second
  // triggers the reset.
  EXPECT_EQ(probe(*eng).history().back().separator, " ,\t");
  drovanel_testing::simulate(
      *eng, "  x");  // the fifth character is a space: reset without sentence start
  EXPECT_EQ(probe(*eng).history().size(), 0u);
  EXPECT_EQ(probe(*eng).tok().keys, "x");
}

TEST(EngineKeys, KeysThatResetOrPass) {
  struct Case {
    std::uint32_t codepoint;
    std::uint32_t flags;
    bool resets;
  };
  // The secure flag and control characters drop all context, and so does a carriage return, though
  // a newline only separates words. A surrogate (0xD800) or a value past 0x10FFFF is no character,
  // so the key passes and the state stays.
  const Case cases[] = {
      {'a', e::kKeySecure, true},
      {0, 0, true},
      {0x1B, 0, true},  // escape
      {0x7F, 0, true},
      {0x85, 0, true},
      {'\r', 0, true},
      {0xD800, 0, false},
      {0x110000, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codepoint);
    auto eng = fresh();
    // One finished and one open word, so that both can be seen to go or stay.
    drovanel_testing::simulate(*eng, "dkssud gks");
    const e::Edit& ed = eng->key_ref(c.codepoint, c.flags);
    EXPECT_EQ(ed.pass, 1);
    // Whatever happens to the state, the edit is empty and the host gets the key unchanged.
    EXPECT_EQ(ed.back, 0u);
    EXPECT_EQ(ed.text, "");
    EXPECT_EQ(probe(*eng).history().empty(), c.resets);
    EXPECT_EQ(probe(*eng).tok().empty(), c.resets);
  }
}

TEST(EngineKeys, EmojiResetsAndStartsChat) {
  auto eng = fresh();
  drovanel_testing::simulate(*eng, "dkssud ");
  const e::Edit& ed = eng->key_ref(U'😀', 0);
  EXPECT_EQ(ed.pass, 1);
  EXPECT_TRUE(probe(*eng).history().empty());
  EXPECT_TRUE(probe(*eng).after_emoji());
  // Unlike the reset by a full stop, an emoji does not start a sentence.
  EXPECT_FALSE(probe(*eng).sentence_start());
  eng->key_ref('z', 0);
  EXPECT_TRUE(probe(*eng).tok().chat);

  eng->reset();
  eng->key_ref(U'é', 0);  // not an emoji
  EXPECT_FALSE(probe(*eng).after_emoji());
  EXPECT_FALSE(probe(*eng).session().chat_start());
}

TEST(EngineKeys, HangulFromTheClient) {
  auto eng = fresh();
  eng->key_ref(U'한', 0);
  // Hangul that arrives ready-made is taken apart into its keys, so the rest of the engine sees
  // the same input as from a Latin layout.
  EXPECT_EQ(probe(*eng).tok().keys, "gks");
  EXPECT_EQ(probe(*eng).tok().shown, "한");
  eng->key_ref(U'ㄱ', 0);
  EXPECT_EQ(probe(*eng).tok().keys, "gksr");
  // 한 already has the final ㄴ, and ㄴ with ㄱ makes no compound final, so ㄱ stands alone.
  EXPECT_EQ(probe(*eng).tok().shown, "한ㄱ");
}

TEST(EngineKeys, FlagsMarkTheWord) {
  auto eng = fresh();
  EXPECT_EQ(probe(*eng).lang(), e::Lang::English);
  eng->key_ref('a', 0);
  EXPECT_EQ(probe(*eng).tok().sentence, 1);  // the first word of a fresh engine starts a sentence
  eng->key_ref('b', e::kKeyNoAuto);
  // The flag came with the second key but marks the word as a whole.
  EXPECT_TRUE(probe(*eng).tok().no_auto);
  eng->key_ref(' ', 0);
  eng->key_ref('c', e::kKeyNoLearn);
  EXPECT_TRUE(probe(*eng).tok().no_learn);
  // The flag reaches back: the word finished just before is not to be learned either, although its
  // own keys came without it.
  EXPECT_TRUE(probe(*eng).history().back().no_learn);
  EXPECT_EQ(probe(*eng).tok().sentence, 0);

  eng->reset();
  eng->key_ref('a', e::kKeyCapsLock);
  EXPECT_EQ(probe(*eng).tok().forced_lang, e::Lang::English);
  // A word after a reset would normally be marked 1. Caps Lock forces English and switches that
  // inference off.
  EXPECT_EQ(probe(*eng).tok().sentence, 0);

  eng->reset();
  eng->key_ref('A', e::kKeyShift | e::kKeyAutoShift);
  EXPECT_TRUE(probe(*eng).host_caps());
  // 2 means the host itself capitalised the letter, 1 that the engine inferred a sentence start.
  EXPECT_EQ(probe(*eng).tok().sentence, 2);
  eng->reset();
  eng->key_ref('a', 0);  // the host capitalises from now on: no inferred start
  EXPECT_EQ(probe(*eng).tok().sentence, 0);
}

TEST(EngineKeys, SentenceStartAfterSentenceEnd) {
  auto eng = fresh();
  drovanel_testing::simulate(*eng, "hello. ");
  EXPECT_TRUE(probe(*eng).session().at_sentence_start());
  drovanel_testing::simulate(*eng, "x");
  EXPECT_EQ(probe(*eng).tok().sentence, 1);
  // A plain space ends the word but not the sentence, while the newline below starts a new one.
  drovanel_testing::simulate(*eng, " y");
  EXPECT_EQ(probe(*eng).tok().sentence, 0);
  drovanel_testing::simulate(*eng, "\nz");
  EXPECT_EQ(probe(*eng).tok().sentence, 1);
}

TEST(EngineKeys, AfterNumber) {
  auto eng = fresh();
  drovanel_testing::simulate(*eng, "1,000 k");
  // The comma stays inside the number, and exactly one space may stand between it and the word.
  EXPECT_TRUE(probe(*eng).tok().after_number);
  auto two = fresh();
  drovanel_testing::simulate(*two, "1,000  k");  // two spaces
  EXPECT_FALSE(probe(*two).tok().after_number);
}

TEST(EngineKeys, ResetKeepsLanguageAndCounts) {
  auto eng = fresh();
  drovanel_testing::simulate(*eng, "dkssud gksrmf ");
  const auto words = probe(*eng).stats().words;
  const auto lang = probe(*eng).lang();
  const std::size_t pooled = probe(*eng).pool().size();
  eng->reset();
  EXPECT_TRUE(probe(*eng).history().empty());
  // The two finished words go back to the pool for reuse instead of being freed.
  EXPECT_EQ(probe(*eng).pool().size(), pooled + 2);
  EXPECT_EQ(probe(*eng).stats().words, words);
  EXPECT_EQ(probe(*eng).lang(), lang);
  EXPECT_TRUE(probe(*eng).sentence_start());
}

TEST(EngineKeys, HistoryKeepsEightAndRecycles) {
  auto eng = fresh();
  for (int i = 0; i < 12; ++i) drovanel_testing::simulate(*eng, "dkssud ");
  // Twelve words are finished and the oldest four leave the history, yet the statistics still
  // count all twelve.
  EXPECT_EQ(probe(*eng).history().size(), 8u);
  EXPECT_LE(probe(*eng).pool().size(), 10u);
  EXPECT_EQ(probe(*eng).stats().words, 12u);
}

TEST(EngineKeys, ShiftRollover) {
  const auto lex = FixtureLex().en("tjsx", 80).build();
  struct Case {
    const char* keys;
    bool at_end;
    const char* fixed;
  };
  // Shift held too long capitalises the vowel after a double consonant. R gives ㄲ and K has no
  // Shift jamo of its own, so RK becomes Rk. The second letter stays when it has its own jamo,
  // when the first is no double consonant, or when the word could be English.
  const Case cases[] = {
      {"RKs", false, "Rks"}, {"aRK", true, "aRk"},
      {"RK", true, "Rk"},    {"ARK", true, "ARK"},  // a capital two before: a real capital run
      {"RO", true, "RO"},                           // O gives its own jamo
      {"SK", true, "SK"},                           // S is no double consonant
      {"TJs", false, "TJs"},                        // tjs begins an English word
      {"K", true, "K"},      {"Rk", true, "Rk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    // The function changes its argument in place, so it gets a copy of the row.
    std::string k = c.keys;
    e::fix_shift_rollover(k, c.at_end, lex);
    EXPECT_EQ(k, c.fixed);
  }
}

TEST(EngineKeys, KoreanGoesOn) {
  const auto lex =
      FixtureLex().ko("학교", 40).ko("하고", 40).ko("하세요", 40).ko("달걀", 40).build();
  struct Case {
    const char* text;
    bool goes_on;
  };
  // A final consonant may belong to the next syllable. 핫 is also read as 하 and ㅅ, which 하세요
  // continues; 닭 as 달 and ㄱ, which 달걀 continues. 각 fails both ways: no listed word begins with 각,
  // or with 가 and a syllable on ㄱ.
  const Case cases[] = {
      {"학", true},    // a prefix ending in a syllable
      {"하ㄱ", true},  // ㄱ begins the next syllable: 하고
      {"핫", true},    // the final moves on: 하세요
      {"닭", true},    // the second part of a compound final moves: 달걀
      {"각", false},  {"허", false}, {"", false}, {"ㅏ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(e::korean_goes_on(lex, c.text), c.goes_on);
  }
}

TEST(EngineKeys, ClearlyEnglish) {
  // Being listed is not enough: hello at 40 counts as clearly English, rare at 100 does not.
  auto eng = engine_on(FixtureLex().en("hello", 40).en("rare", 100).en("gk", 40));
  // Not in this lexicon, so only the user's choice can make it clear.
  eng->keep_word("rkqt");
  struct Case {
    const char* keys;
    bool sentence_start;
    bool clear;
  };
  // Outer punctuation is ignored. Gk shows the role of the sentence start: elsewhere the capital G
  // alone settles it, but at the start it may be automatic, so the letters must be in the list. gx
  // is not, and the row fails.
  const Case cases[] = {
      {"hello", false, true},
      {"...hello!!", false, true},
      {"rare", false, false},
      {"hEllo", false, true},  // E is a Shift letter: the word decides
      {"hElLo", false, true},  // L is a capital without a jamo of its own
      {"Gk", false, true},
      {"Gk", true, true},  // G ignored: gk is in the list
      {"Gx", true, false},
      {"a", false, false},
      {"ABC", false, true},
      {"rk2", false, false},
      {"", false, false},
      {"rkqt", false, true},             // kept
      {"www.example.com", false, true},  // code-like
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(probe(*eng).session().clearly_en(c.keys, c.sentence_start), c.clear);
  }
}

TEST(EngineKeys, SameLetters) {
  e::Tok t;
  t.keys = "dkssud.";
  EXPECT_FALSE(t.same_letters());
  t.remembered = e::Remembered{"dkssud", e::Lang::Korean};
  // The full stop is left out of the comparison, so a remembered word is still recognised once
  // punctuation joins it.
  EXPECT_TRUE(t.same_letters());
  t.keys = "dkssu";
  EXPECT_FALSE(t.same_letters());
  // Words are reused through the pool, so clear must drop the optional fields too, or the next
  // word would inherit a language.
  t.clear();
  EXPECT_FALSE(t.remembered.has_value());
  EXPECT_EQ(t.forced_lang, std::nullopt);
  EXPECT_EQ(t.start_lang, std::nullopt);
}

// Whatever is typed, the screen that applies the edits ends in the last
// finished word, its separator and the open word as the engine sees them.
TEST(EngineKeys, ScreenFollowsTheEngine) {
  // Several backspaces raise their share of the draws, so words are often shortened and opened
  // again.
  const std::u32string keys =
      U"rkskekfkakqktkdkwkckzkxkvkgkhyunmjilopbREQTWOP .,?!'\n\t12@-/한글ㄱㅏ😀\b\b\b";
  // Letters only: words far longer than the buffers reserved for them.
  const std::u32string letters = U"rkskekfkakqktkdkwkckzkxkvkgkhyunmjilopbREQTWOP\b";
  // The seed is fixed, so the round and key in a failure message lead back to the same input.
  std::mt19937 rng(20261231);
  for (int round = 0; round < 44; ++round) {
    const std::u32string& alphabet = round < 40 ? keys : letters;
    auto eng = fresh();
    drovanel_testing::Screen screen;
    for (int i = 0; i < 300; ++i) {
      const char32_t c = alphabet[rng() % alphabet.size()];
      // Rolls 0 to 2 settle, 3 resets and the other 96 type a key.
      const std::uint32_t roll = rng() % 100;
      const e::Edit* ed;
      if (roll < 3) {
        ed = &eng->settle_ref();
      } else if (roll < 4) {
        eng->reset();
        // After a reset the engine no longer answers for earlier text, so the screen starts empty
        // as well.
        screen.clear();
        continue;
      } else {
        ed = &eng->key_ref(c == U'\b' ? e::kBackspace : c, c >= 'A' && c <= 'Z' ? e::kKeyShift : 0);
      }
      // The edit comes before the passed key. With a space typed first, the deletions would hit
      // the space instead of the word.
      screen.apply(ed->back, ed->text);
      // A settle has no key behind it, so its pass value is ignored.
      if (ed->pass && roll >= 4) screen.pass(c == U'\b' ? e::kBackspace : c);
      if (probe(*eng).history().empty() && probe(*eng).tok().empty())
        screen.clear();  // reset or emoji
      std::string tail;
      if (!probe(*eng).history().empty())
        tail = probe(*eng).history().back().text + probe(*eng).history().back().separator;
      tail += probe(*eng).tok().shown;
      ASSERT_TRUE(screen.text().ends_with(tail))
          << "round " << round << " key " << i << ": [" << screen.text() << "] does not end in ["
          << tail << "]";
      // Finished words must not pile up, however long the typing goes on: eight in the history,
      // ten in the pool.
      ASSERT_LE(probe(*eng).history().size(), 8u);
      ASSERT_LE(probe(*eng).pool().size(), 10u);
    }
  }
}

}  // namespace

#include "decide/tokens.h"

#include <gtest/gtest.h>

#include <string>

#include "fixture_lex.h"

namespace d = drovanel_core::decide;
using drovanel_core::lexicon::Lex;
using drovanel_test::FixtureLex;

namespace {

// English and Korean words the shapes below depend on.
const Lex& fixture() {
  static const Lex lex = FixtureLex()
                             .en("hello", 60)
                             .en("world", 60)
                             .en("hi", 40)
                             .en("google", 70)
                             .en("readme", 90)
                             .en("foo", 80)
                             .en("dk", 120)  // an English word whose keys compose to ㅇㅏ
                             .ko("안녕", 40)
                             .ko("하하", 50)
                             .ko("학교", 40)
                             .ko("ㅗㅑ", 90)  // what the keys hi compose to
                             .build();
  return lex;
}

struct Case {
  const char* keys;
  bool want;
};

TEST(DecideTokens, ChatFace) {
  const Case cases[] = {
      {"b_b", true},                        // ㅠ_ㅠ
      {"n.n", true},                        // ㅜ.ㅜ
      {"bb", false},                        // letters only
      {"^d^", true},    {"^d", false},      // shorter than 3
      {"d^", false},    {"_bbbb_", false},  // a letter run of 4
      {"dk_dk", false},                     // composes a syllable, ㅏ is no face jamo
      {"b_n", false},                       // first and last runs differ
      {"b!b", false},                       // ! is not face punctuation
      {"^^", false},                        // no letter run
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(d::chat_face(c.keys), c.want);
  }
}

TEST(DecideTokens, KoreanChatToken) {
  const Lex& lex = fixture();
  const Case cases[] = {
      {"gkgk^^", true},   // 하하, no English word
      {"Agkgk~", false},  // A is no Shift letter
      {"hi~", true},      // English, but its composition ㅗㅑ is a Korean word
      {"hello~", false},  // English and its composition is no Korean word
      {"gkgk", false},    // no ^ or ~
      {"gk gk~", false},  // a space is no chat punctuation
      {"Rkgk~~", true},   // Shift letters are fine
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(d::korean_chat_token(lex, c.keys), c.want);
  }
}

TEST(DecideTokens, ChatReply) {
  EXPECT_TRUE(d::chat_reply("아"));
  EXPECT_TRUE(d::chat_reply("아하"));
  EXPECT_FALSE(d::chat_reply("아아"));
  EXPECT_FALSE(d::chat_reply(""));
  EXPECT_FALSE(d::chat_reply(" 아"));
}

TEST(DecideTokens, KoreanDot) {
  const Lex& lex = fixture();
  struct DotCase {
    const char* keys;
    std::size_t dot;
    bool want;
  };
  const DotCase cases[] = {
      {"dkssud.gkgk", 6, true},   // 안녕.하하
      {"dkssud.zzz", 6, true},    // laughter jamo after the dot
      {"dkssud.com", 6, false},   // a web suffix
      {"dkssud.hello", 6, true},  // an English word after the dot
      {"hello.gkgk", 5, false},   // left part is English
      {"d.gkgk", 1, false},       // left part of one key
      {"dkssud.", 6, false},      // nothing after the dot
      {"dkssud.xyzq", 6, false},  // neither English nor whole syllables
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(d::korean_dot(lex, c.keys, c.dot), c.want);
  }
}

TEST(DecideTokens, KoreanPieces) {
  const Lex& lex = fixture();
  const Case cases[] = {
      {"dkssud/gkrry", true},   // 안녕/학교
      {"rkqt/rkqt", false},     // whole syllables, but no Korean word
      {"dkssud/hello", false},  // hello does not compose into syllables
      {"dk/dkssud", false},     // dk composes, but is an English word
      {"dkssud/r", false},      // a bare jamo
      {"///", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(d::korean_pieces(lex, c.keys), c.want);
  }
}

TEST(DecideTokens, CodeLike) {
  const Lex& lex = fixture();
  const Case cases[] = {
      {"https://x", true},  {"www.example", true},   {"www", false},         {"me@host", true},
      {"-v", true},         {"--help", true},        {"-", false},           {"-1", false},
      {"src/main", true},   {"dkssud/gkrry", false},  // Korean pieces around a slash
      {"a=b", true},        {"(dkssud)", false},      // opening characters before Korean pieces
      {"a10~20", false},                              // a range
      {"~abc", true},       {"a~", false},            // the tilde is outside the core; too short
      {"snake_case", true}, {"_a", false},           {"dkssud.gkgk", false},  // a Korean dot
      {"google.com", true},                                                   // web suffix
      {"x.ab", true},                                                         // tail shorter than 3
      {"ab1.2", false},                         // digits on both sides
      {"readme.foo", true},                     // tail is an English word
      {"a.b.c", true},      {"hello.", false},  // trailing punctuation is outside the core
      {"1.5", false},       {"...", false},          {"hello", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(d::code_like(lex, c.keys), c.want);
  }
}

}  // namespace

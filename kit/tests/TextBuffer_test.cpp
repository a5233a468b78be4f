#include "TextBuffer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace DrovanelKit {
namespace {

struct ApplyCase {
  std::string before;
  PipelineAction action;
  std::optional<char32_t> original;
  std::string after;
};

TEST(TextBuffer, ApplyTable) {
  const ApplyCase cases[] = {
      {"dk", Action::Edit{2, "아", false}, U'a', "아"},
      {"dk", Action::Edit{2, "아", true}, U' ', "아 "},
      {"dk", Action::Edit{2, "아", true}, std::nullopt, "아"},
      {"ab", Action::Edit{5, "x", false}, std::nullopt, "x"},
      {"한", Action::Edit{1, "", true}, U'\b', ""},
      {"ab", Action::Pass{}, U'c', "abc"},
      {"ab", Action::Pass{}, U'\b', "a"},
      {"", Action::Pass{}, U'\b', ""},
      {"ab", Action::Pass{}, std::nullopt, "ab"},
      {"ab", Action::Swallow{}, U'c', "ab"},
      {"ab", Action::LangChanged{true}, U'c', "ab"},
      {"ab", Action::ToggleEnabled{}, U'c', "ab"},
      {"ab", Action::ConvertSelection{}, U'c', "ab"},
  };
  for (const ApplyCase& c : cases) {
    TextBuffer b{c.before};
    b.apply(c.action, c.original);
    EXPECT_EQ(b.text, c.after) << c.before << " -> " << c.after;
  }
}

// Characters are what the user sees, however many scalars they take.
TEST(TextBuffer, DeletesUserPerceivedCharacters) {
  struct Case {
    std::string before;
    int n;
    std::string after;
  };
  const Case cases[] = {
      {"한국어", 1, "한국"},
      {"aㅎ", 1, "a"},
      {"ae\u0301", 1, "a"},                     // e and a combining accent
      {"a\u1100\u1161\u11A8", 1, "a"},          // conjoining jamo of one syllable
      {"a\U0001F44D\U0001F3FD", 1, "a"},        // emoji with a skin tone
      {"a\U0001F468\u200D\U0001F469", 1, "a"},  // joined emoji
      {"a\r\n", 1, "a"},
      {"a\n\u0301", 1, "a\n"},                    // nothing joins a line break
      {"x\u200Da", 1, "x\u200D"},                 // a joiner binds only pictographs
      {"a\u2764\uFE0F\u200D\U0001F525", 1, "a"},  // heart on fire
      {"a\u1100\uAC00", 1, "a"},                  // leading jamo and a syllable
      {"a\uAC00\u11A8", 1, "a"},                  // syllable and a trailing jamo
      {"\uAC01\u1161", 1, "\uAC01"},              // a vowel after a closed syllable
      {"a\u1161", 1, "a"},                        // a vowel on its own
      {"a\U0001F1F0\U0001F1F7", 1, "a"},          // a flag
      {"\U0001F1F0\U0001F1F7\U0001F1EF", 1, "\U0001F1F0\U0001F1F7"},
      {"\U0001F1F0\U0001F1F7\U0001F1EF\U0001F1F5", 1, "\U0001F1F0\U0001F1F7"},
      {"abc", 0, "abc"},
      {"abc", -1, "abc"},
      {"abc", 9, ""},
  };
  for (const Case& c : cases) {
    TextBuffer b{c.before};
    b.deleteLast(c.n);
    EXPECT_EQ(b.text, c.after) << c.before << " minus " << c.n;
  }
}

}  // namespace
}  // namespace DrovanelKit

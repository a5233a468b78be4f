/*
 * Checks the parser with a table of scripts read strictly or leniently, and checks that keys are
 * whole characters. The table compares steps as text, which steps_of writes out.
 */
#include "drovanel/testing/key_script.h"

#include <gtest/gtest.h>

#include <string>

namespace ks = drovanel_testing::key_script;

namespace {

// The steps as text: keys as themselves, commands in braces.
std::string steps_of(const ks::Parsed& p) {
  std::string out;
  for (const ks::Step& s : p.steps) {
    switch (s.action) {
      // The cast keeps a single byte, which is enough for the ASCII scripts of the table. Commands
      // are written in angle brackets, so a typed {, B, } stays distinct from a Backspace.
      case ks::Action::Key: out += static_cast<char>(s.key); break;
      case ks::Action::Backspace: out += "<B>"; break;
      case ks::Action::Toggle: out += "<T>"; break;
      case ks::Action::DoubleToggle: out += "<TT>"; break;
      case ks::Action::Undo: out += "<U>"; break;
      case ks::Action::Settle: out += "<S>"; break;
      case ks::Action::Reset: out += "<R>"; break;
    }
  }
  return out;
}

TEST(KeyScript, ParseTable) {
  const struct {
    const char* script;
    ks::Reading reading;
    const char* steps;
    const char* error;
  } cases[] = {
      {"gksrmf", ks::Reading::Strict, "gksrmf", ""},
      {"a{B}{T}{TT}{U}{S}{R}b", ks::Reading::Strict, "a<B><T><TT><U><S><R>b", ""},
      {"{{B}", ks::Reading::Strict, "{B}", ""},
      {"a{X}b", ks::Reading::Strict, "a", "unknown command {X}"},
      {"a{X}b", ks::Reading::Lenient, "ab", ""},
      {"a{B", ks::Reading::Strict, "a", "unclosed { in the keys"},
      {"a{B", ks::Reading::Lenient, "a{B", ""},
      {"", ks::Reading::Strict, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const ks::Parsed p = ks::parse(c.script, c.reading);
    EXPECT_EQ(p.error, c.error);
    // Steps are compared only for scripts that parsed; for the others the message decides.
    if (p.ok()) {
      EXPECT_EQ(steps_of(p), c.steps);
    }
  }
}

TEST(KeyScript, KeysAreCharactersNotBytes) {
  // 한 takes three bytes in UTF-8, so reading byte by byte would give four steps instead of two.
  const ks::Parsed p = ks::parse("한A", ks::Reading::Strict);
  ASSERT_EQ(p.steps.size(), 2u);
  EXPECT_EQ(p.steps[0].key, U'한');
  EXPECT_TRUE(ks::shifted(p.steps[1].key));
  EXPECT_FALSE(ks::shifted(U'a'));
}

}  // namespace

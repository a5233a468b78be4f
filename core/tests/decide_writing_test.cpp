// Korean writing typed key by key on the built-in lexicon: English-looking
// heads of Korean words, Shift jamo at a sentence start, short pairs before
// a Latin word, program names and particles after code-like tokens.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"

namespace e = drovanel_core::engine;

namespace {

struct Case {
  const char* script;
  const char* screen;
};

void type_cases(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->script);
    auto eng = e::Engine::create(std::nullopt);
    EXPECT_EQ(e::simulate(*eng, c->script), c->screen);
  }
}

TEST(DecideWriting, ParticlesAfterCodeLikeTokens) {
  const Case cases[] = {
      {"[ghkrdls]dmf snfmtpdy ", "[확인]을 누르세요 "},
      {"\"README.md\"fmf dlfrdjqhtpdy ", "\"README.md\"를 읽어보세요 "},
      {"README.mdfmf ", "README.md를 "},
      {"/etc/hostssms tnwjd ", "/etc/hosts는 수정 "},
      {"\"$1\"dl(rk) djqttmqslek ", "\"$1\"이(가) 없습니다 "},
      {"vkdlf(/.psqlrc)dmf dlfrwl ", "파일(/.psqlrc)을 읽지 "},
      {"TLS_CERTfmf tjfwjd ", "TLS_CERT를 설정 "},
      // Identifiers that merely end in particle keys stay as typed.
      {"my_dp test_sms https://a.com/sms -dms ", "my_dp test_sms https://a.com/sms -dms "},
      {"/usr/lib/algo ", "/usr/lib/algo "},
  };
  type_cases(std::begin(cases), std::end(cases));
}

}  // namespace

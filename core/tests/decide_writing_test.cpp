// Korean writing typed key by key on the built-in lexicon: English-looking
// heads of Korean words, Shift jamo at a sentence start, short pairs before
// a Latin word, program names and particles after code-like tokens.
#include <gtest/gtest.h>

#include <string>

#include "drovanel/testing/simulate.h"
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
    EXPECT_EQ(drovanel_testing::simulate(*eng, c->script), c->screen);
  }
}

TEST(DecideWriting, EnglishLookingHeadsStayKorean) {
  const Case cases[] = {
      {"akdmf alsrksdlsemf dlTek ", "마을 민간인들 있다 "},
      {"didqhgkaus whgdk ", "양보하면 좋아 "},
      {"titdnpf rlqhs tjfwjd ", "샷웰 기본 설정 "},
      {"did you ", "did you "},  // a real English head stays
  };
  type_cases(std::begin(cases), std::end(cases));
}

TEST(DecideWriting, ShiftJamoAtSentenceStart) {
  const Case cases[] = {
      {"hello.\nRoTdjdy. ", "hello.\n깼어요. "}, {"dkssud.\nRoTsp. ", "안녕.\n깼네. "},
      {"dkssud. RoTsp. ", "안녕. 깼네. "},       {"iPhonedmf tkTek ", "iPhone을 샀다 "},
      {"dkssud.\ndO dlrj ", "안녕.\n얘 이거 "},
  };
  type_cases(std::begin(cases), std::end(cases));
}

TEST(DecideWriting, ShortPairBeforeLatinWord) {
  const Case cases[] = {
      {"to PDF vkdlfdmf aksemfdjdy. ", "새 PDF 파일을 만들어요. "},
      {"rmfnq so admin rnjsgks ", "그룹 내 admin 권한 "},
      {"to 3D ckxmfmf aksemf ", "새 3D 차트를 만들 "},
      {"I want to PDF files ", "I want to PDF files "},      // an English sentence keeps it
      {"I want to PDF vkdlfdmf ", "I want to PDF 파일을 "},  // English before it keeps it too
  };
  type_cases(std::begin(cases), std::end(cases));
}

TEST(DecideWriting, ProgramNames) {
  const Case cases[] = {
      {"zshdmf tkdydgo ", "zsh을 사용해 "},
      {"dpkg tmux nginx ", "dpkg tmux nginx "},
  };
  type_cases(std::begin(cases), std::end(cases));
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
      {"install_tokendl vkdlf ", "install_token이 파일 "},
      {"server_idrk djqtsp ", "server_id가 없네 "},
      {"dksgdms(http://) vpdlwl ", "않은(http://) 페이지 "},
      // Identifiers that merely end in particle keys stay as typed.
      {"my_dp test_sms https://a.com/sms -dms ", "my_dp test_sms https://a.com/sms -dms "},
      {"/usr/lib/algo ", "/usr/lib/algo "},
  };
  type_cases(std::begin(cases), std::end(cases));
}

}  // namespace

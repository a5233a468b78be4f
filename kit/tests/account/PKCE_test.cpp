/*
 * Checks the verifier and challenge pair for the sign-in against a published example, along with
 * the text encoding and the random source beneath it. The challenge follows from the verifier
 * alone, so a pair rebuilt from its verifier must be equal.
 */
#include "PKCE.h"

#include <gtest/gtest.h>

#include "fake/SeededRandom.h"

namespace DrovanelKit {
namespace {

// Padding signs fail this check; an empty text passes it.
bool base64urlAlphabet(const std::string& s) {
  return s.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") ==
         std::string::npos;
}

TEST(PKCE, ChallengeOfTheRfc7636Example) {
  PKCE pair("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
  EXPECT_EQ(pair.challenge, "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
  EXPECT_EQ(pair, PKCE("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"));
}

TEST(PKCE, Base64urlWithoutPadding) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* text;
  } cases[] = {
      {{}, ""},
      {{'f'}, "Zg"},
      {{'f', 'o'}, "Zm8"},
      {{'f', 'o', 'o'}, "Zm9v"},
      {{'f', 'o', 'o', 'b', 'a', 'r'}, "Zm9vYmFy"},
      {{0xfb, 0xff}, "-_8"},
      {{0xff, 0xff, 0xfe}, "___-"},
  };
  // The bytes fb ff split into the six-bit values 62, 63 and 60, which give "-", "_" and "8".
  for (const Case& c : cases) EXPECT_EQ(PKCE::base64url(c.bytes), c.text) << c.text;
}

TEST(PKCE, RandomTextsHaveTheirLengthsAndAlphabet) {
  struct Case {
    std::size_t bytes, chars;
  } cases[] = {{0, 0}, {1, 2}, {24, 32}, {48, 64}};
  for (const Case& c : cases) {
    std::string text = PKCE::random(c.bytes);
    EXPECT_EQ(text.size(), c.chars) << c.bytes;
    EXPECT_TRUE(base64urlAlphabet(text)) << text;
  }
  EXPECT_NE(PKCE::random(24), PKCE::random(24));

  PKCE pair = PKCE::make();
  EXPECT_EQ(pair.verifier.size(), 64u);
  // A SHA-256 digest has 32 bytes, which take 43 characters without padding.
  EXPECT_EQ(pair.challenge.size(), 43u);
  EXPECT_TRUE(base64urlAlphabet(pair.verifier) && base64urlAlphabet(pair.challenge));
  EXPECT_EQ(pair, PKCE(pair.verifier));
}

TEST(PKCE, MakeDrawsFromTheGivenSource) {
  // Two generators with one seed give the same bytes. A shared one would already have moved on for
  // the second draw.
  DrovanelPlatform::SeededRandom a(42), b(42);
  EXPECT_EQ(PKCE::make(a), PKCE(PKCE::random(48, b)));
}

}  // namespace
}  // namespace DrovanelKit

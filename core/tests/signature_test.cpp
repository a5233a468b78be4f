/*
 * Checks Ed25519 verification against known vectors, against inputs that must be refused, and
 * against the signing library, which must produce the same bytes. Small helpers decode the hex
 * text of one shared table into the arrays that the verifier and the signer take. Apart from the
 * small-order and all-zero cases, each refusal case spoils one part of a good key, message and
 * signature. The last test checks that the built-in publisher key is a usable curve point.
 */
#include "signed/signature.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <string>
#include <vector>

#include "sign.h"
#include "signed/publisher_key.h"

namespace sig = drovanel_core::signature;

namespace {

// Reads two digits at a time: "af82" gives {0xaf, 0x82} and an empty string gives an empty vector.
// An odd last digit is dropped, and std::stoi throws on a pair that does not start with a number.
std::vector<std::uint8_t> unhex(std::string_view h) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < h.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(h.substr(i, 2)), nullptr, 16)));
  return out;
}

// The copy is not bounded by N, so h may hold at most 2 * N digits. A shorter text leaves zeros at
// the end.
template <std::size_t N>
std::array<std::uint8_t, N> unhex_array(std::string_view h) {
  const auto v = unhex(h);
  std::array<std::uint8_t, N> a{};
  std::copy(v.begin(), v.end(), a.begin());
  return a;
}

struct Vector {
  const char* name;
  const char* seed;
  const char* key;
  const char* message;
  const char* signature;
};

// RFC 8032, section 7.1, TEST 1 to 3.
const Vector kRfc8032[] = {
    {"TEST 1", "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
     "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
     "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf"
     "9b46bd25bf5f0595bbe24655141438e7a100b"},
    {"TEST 2", "4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
     "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
     "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f"
     "11d8c387b2eaeb4302aeeb00d291612bb0c00"},
    {"TEST 3", "c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7",
     "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
     "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984"
     "dc6594a7c15e9716ed28dc027beceea1ec40a"},
};

using Sig = std::array<std::uint8_t, sig::kSignatureSize>;

// S + L, the same scalar mod L in a non-canonical encoding.
Sig add_group_order_to_s(Sig s) {
  // Little-endian, like S itself, which fills bytes 32 to 63 of the signature.
  static const std::uint8_t L[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58,
                                     0xd6, 0x9c, 0xf7, 0xa2, 0xde, 0xf9, 0xde, 0x14,
                                     0,    0,    0,    0,    0,    0,    0,    0,
                                     0,    0,    0,    0,    0,    0,    0,    0x10};
  unsigned carry = 0;
  for (int i = 0; i < 32; ++i) {
    // A sum is at most 255 + 255 + 1 = 511, so the carry is 0 or 1. S is below L and L is just
    // over 2^252, so S + L fits in 32 bytes and nothing is lost after the last byte.
    const unsigned v = s[32 + i] + L[i] + carry;
    s[32 + i] = static_cast<std::uint8_t>(v);
    carry = v >> 8;
  }
  return s;
}

TEST(Signature, Rfc8032Vectors) {
  for (const auto& v : kRfc8032) {
    SCOPED_TRACE(v.name);
    const auto key = unhex_array<32>(v.key);
    const auto msg = unhex(v.message);
    const auto s = unhex_array<64>(v.signature);
    EXPECT_TRUE(sig::verify(key, msg, s));

    // The signing library derives the same key and the same signature.
    const auto seed = unhex_array<32>(v.seed);
    EXPECT_EQ(drovanel_tools::sign::public_key_of(seed), key);
    // Ed25519 signing is deterministic, so the bytes can be compared. The signature sits at offset
    // 64 of the signed file and must equal the one over msg alone.
    const auto file = drovanel_tools::sign::signed_file("DVRP", {}, msg, seed);
    EXPECT_TRUE(std::equal(s.begin(), s.end(), file.begin() + 64));
  }
}

TEST(Signature, RejectsAlteredInputs) {
  // TEST 3 has a two-byte message, so there is a byte to flip; the message of TEST 1 is empty.
  const auto& v = kRfc8032[2];
  const auto key = unhex_array<32>(v.key);
  const auto msg = unhex(v.message);
  const auto good = unhex_array<64>(v.signature);

  struct Case {
    const char* name;
    sig::PublicKey key;
    std::vector<std::uint8_t> msg;
    Sig s;
  };
  // Takes its argument by value, so the good inputs stay intact for the other cases. In a
  // signature, index 3 falls in R and index 40 in S.
  auto flip = [](auto a, std::size_t i) {
    a[i] ^= 1;
    return a;
  };
  auto longer = msg;
  longer.push_back(0);
  // The identity point: of small order, so R = identity and S = 0 would
  // verify for every message under a verifier that does not refuse it.
  sig::PublicKey identity{};
  identity[0] = 1;
  Sig trivial{};
  trivial[0] = 1;

  const Case cases[] = {
      {"message bit flipped", key, flip(msg, 0), good},
      {"message longer", key, longer, good},
      {"message empty", key, {}, good},
      {"R bit flipped", key, msg, flip(good, 3)},
      {"S bit flipped", key, msg, flip(good, 40)},
      {"S >= L (S + L)", key, msg, add_group_order_to_s(good)},
      {"another key", unhex_array<32>(kRfc8032[1].key), msg, good},
      {"key bit flipped", flip(key, 0), msg, good},
      {"small-order key, trivial signature", identity, msg, trivial},
      {"all zero", sig::PublicKey{}, msg, Sig{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(sig::verify(c.key, c.msg, c.s));
  }
}

TEST(Signature, PublisherKeyIsAUsablePoint) {
  const auto& k = drovanel_core::pack::publisher_key();
  // Returns 1 when the library is already initialised, so only a negative result is a failure.
  ASSERT_GE(sodium_init(), 0);
  EXPECT_EQ(crypto_core_ed25519_is_valid_point(k.data()), 1);
}

}  // namespace

/*
 * Builds signed files. sign_pack and sign_rules check their input and take the header fields from
 * it, then signed_file lays out the header, appends the payload and signs it. Bad input comes back
 * as an Output with an error and no bytes, while a libsodium that cannot start raises an
 * exception. Functions that call libsodium go through need_sodium first. The key text functions
 * convert between 32 raw bytes and a line of hex.
 */
#include "sign.h"

#include <sodium.h>

#include <cstring>
#include <limits>
#include <stdexcept>

#include "drovanel/base/bytes.h"
#include "signed/pack.h"
#include "signed/rules.h"

namespace drovanel_tools::sign {

namespace pack = drovanel_core::pack;
namespace rules = drovanel_core::rules;

namespace {

void need_sodium() {
  // sodium_init returns 1 when the library is already running, so only a negative result is a
  // failure. The static runs it once, and a failed start makes every later call throw as well.
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium failed to start");
}

// The caller must have sized out to hold at + width bytes; nothing here grows it.
void put_le(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t v, unsigned width) {
  drovanel_core::base::bytes::put_le(out.data() + at, v, width);
}

std::string_view trim(std::string_view s) {
  const auto space = [](char c) {
    // LF is not in the list because sets has already split the text at it.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
  };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// Whether a line of the rules text sets key, comments aside.
bool sets(std::string_view text, std::string_view key) {
  // Goes line by line, and the last line counts even without an LF. The comment is cut off before
  // the search for '=', so \"# built_unix=0\" sets nothing, while \" version = 3 # new\" sets
  // version.
  while (true) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    line = line.substr(0, line.find('#'));
    const std::size_t eq = line.find('=');
    if (eq != std::string_view::npos && trim(line.substr(0, eq)) == key) return true;
    if (lf == std::string_view::npos) return false;
    text.remove_prefix(lf + 1);
  }
}

Output refuse(std::string why) { return {{}, std::move(why)}; }

}  // namespace

KeyPair generate() {
  need_sodium();
  KeyPair k;
  randombytes_buf(k.seed.data(), k.seed.size());
  k.public_key = public_key_of(k.seed);
  return k;
}

drovanel_core::signature::PublicKey public_key_of(const Seed& seed) {
  need_sodium();
  drovanel_core::signature::PublicKey pk{};
  // libsodium produces both keys together; the secret one is not wanted here and is cleared at
  // once.
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
  crypto_sign_seed_keypair(pk.data(), sk, seed.data());
  sodium_memzero(sk, sizeof sk);
  return pk;
}

std::string key_text(std::span<const std::uint8_t, 32> key) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (std::uint8_t b : key) {
    // High half first: 0xa7 becomes \"a7\".
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s + '\n';
}

std::optional<std::array<std::uint8_t, 32>> parse_key_text(std::string_view text) {
  // Drops one LF at most, so a second one leaves 65 characters and fails the length test. Blanks
  // are not trimmed either. Upper-case digits are accepted, though key_text writes lower case.
  if (text.ends_with('\n')) text.remove_suffix(1);
  if (text.size() != 64) return std::nullopt;
  const auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::array<std::uint8_t, 32> key{};
  for (std::size_t i = 0; i < key.size(); ++i) {
    const int hi = nibble(text[2 * i]), lo = nibble(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    key[i] = static_cast<std::uint8_t>(hi << 4 | lo);
  }
  return key;
}

std::vector<std::uint8_t> signed_file(std::string_view magic, const Fields& fields,
                                      std::span<const std::uint8_t> payload, const Seed& seed) {
  need_sodium();
  // Starts from zeros, so header bytes that no line below sets are the same in every file.
  std::vector<std::uint8_t> out(pack::kHeaderSize + payload.size(), 0);
  // Copies four bytes at most; a shorter magic leaves zeros behind it.
  std::memcpy(out.data(), magic.data(), std::min<std::size_t>(magic.size(), 4));
  put_le(out, 4, 1, 2);
  put_le(out, 6, pack::kHeaderSize, 2);
  put_le(out, 8, fields.min_engine, 4);
  put_le(out, 12, static_cast<std::uint32_t>(fields.version), 4);
  put_le(out, 16, payload.size(), 8);
  put_le(out, 24, fields.built_unix, 8);
  // An empty span may have a null pointer, which memcpy must not be given even for zero bytes.
  if (!payload.empty()) std::memcpy(out.data() + pack::kHeaderSize, payload.data(), payload.size());

  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
  crypto_sign_seed_keypair(pk, sk, seed.data());
  // Writes the 64-byte signature into the header at offset 64. Ed25519 uses no random input when
  // signing, so the same payload and seed give the same bytes. The header is outside the
  // signature, and the signed copy of its fields is the one in the payload.
  crypto_sign_detached(out.data() + 64, nullptr, out.data() + pack::kHeaderSize, payload.size(),
                       sk);
  sodium_memzero(sk, sizeof sk);
  return out;
}

Output sign_pack(std::span<const std::uint8_t> payload, const Seed& seed,
                 std::optional<std::uint32_t> expect_version) {
  // The size test must come first, or memcmp could read past a payload shorter than four bytes.
  if (payload.size() < 4 || std::memcmp(payload.data(), "DVLX", 4) != 0)
    return refuse("payload is not a lexicon payload (no DVLX magic)");
  // Subtracting from the constant avoids a sum with payload.size() that could wrap around.
  if (payload.size() > pack::kMaxPackSize - pack::kHeaderSize)
    return refuse("payload is larger than a pack may be");
  const auto version = pack::meta_u64(payload, "version");
  const auto min_engine = pack::meta_u64(payload, "min_engine");
  const auto built_unix = pack::meta_u64(payload, "built_unix");
  if (!version || !min_engine || !built_unix)
    return refuse("META must hold version, min_engine and built_unix");
  // The header field is a signed 32-bit number, so 2147483648 is the first version too large. This
  // and the next test make the casts into Fields lossless.
  if (*version == 0 || *version > std::numeric_limits<std::int32_t>::max())
    return refuse("META version must be from 1 to 2147483647");
  if (*min_engine > std::numeric_limits<std::uint32_t>::max())
    return refuse("META min_engine does not fit 32 bits");
  if (expect_version && *expect_version != *version)
    return refuse("META version " + std::to_string(*version) + " is not the version asked for");
  const Fields f{static_cast<std::int32_t>(*version), static_cast<std::uint32_t>(*min_engine),
                 *built_unix};
  return {signed_file("DVPK", f, payload, seed), {}};
}

Output sign_rules(std::string_view text, const Seed& seed) {
  if (text.size() > rules::kMaxRulesSize - pack::kHeaderSize)
    return refuse("rules text is larger than a rules file may be");
  const auto r = rules::parse_payload(text);
  if (!r) return refuse("rules text does not parse (not UTF-8, a bad line or no version)");
  // The parsed fields are plain numbers, in which a built_unix that was left out cannot be told
  // from built_unix=0. The text itself is searched to tell them apart.
  if (!sets(text, "version") || !sets(text, "min_engine") || !sets(text, "built_unix"))
    return refuse("rules text must set version, min_engine and built_unix");
  if (r->version > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
    return refuse("rules version must be from 1 to 2147483647");
  const Fields f{static_cast<std::int32_t>(r->version), r->min_engine, r->built_unix};
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  // The text is signed byte for byte as given, comments included, not rebuilt from the parsed
  // rules.
  return {signed_file("DVRP", f, {p, text.size()}, seed), {}};
}

}  // namespace drovanel_tools::sign

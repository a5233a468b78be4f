#pragma once
// Signed lexicon packs (".dvpk"): the 128-byte signed file header shared with
// rules files, its checks, the META values of a lexicon payload and version
// numbers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "drovanel/base/mapped.h"
#include "drovanel/base/result.h"
#include "lexicon/lexicon.h"
#include "signed/signature.h"

namespace drovanel_core::pack {

// The engine's own number; files asking for a higher one are refused.
inline constexpr std::uint32_t kEngineNumber = 10400;
inline constexpr std::size_t kHeaderSize = 128;
inline constexpr std::uint64_t kMaxPackSize = 64ull << 20;

// Why pack or rules loading refused a file; every refusal is exactly one.
// The values are the codes the C interface returns.
enum class Refusal : int {
  Unreadable = -1,
  Malformed = -2,
  BadSignature = -3,
  NeedsNewerEngine = -4,
  BadPayload = -5,
  BadFormatVersion = -6,
};

inline constexpr int kUnreadable = static_cast<int>(Refusal::Unreadable);
inline constexpr int kMalformed = static_cast<int>(Refusal::Malformed);
inline constexpr int kBadSignature = static_cast<int>(Refusal::BadSignature);
inline constexpr int kNeedsNewerEngine = static_cast<int>(Refusal::NeedsNewerEngine);
inline constexpr int kBadPayload = static_cast<int>(Refusal::BadPayload);
inline constexpr int kBadFormatVersion = static_cast<int>(Refusal::BadFormatVersion);

struct Refused {
  int code;
};

// A value, or the negative code that refused the file.
template <class T>
class Result : public base::Result<T, Refused> {
 public:
  using base::Result<T, Refused>::Result;

  // 0 when ok.
  int code() const { return this->ok() ? 0 : this->error().code; }
  Refusal refusal() const { return static_cast<Refusal>(this->error().code); }
};

// The first 128 bytes of a pack or rules file, once checked. Magic, format
// version, header size and the reserved bytes are fixed and not kept.
struct SignedFileHeader {
  std::uint32_t min_engine = 0;
  std::int32_t version = 0;
  std::uint64_t payload_len = 0;
  std::uint64_t built_unix = 0;
  std::array<std::uint8_t, signature::kSignatureSize> signature{};
};

// Header checks shared by packs and rules: fewer than 128 bytes or another
// magic -2, format version not 1 -6, header size not 128 or a reserved byte
// set -2, payload length not size - 128 -2.
Result<SignedFileHeader> parse_signed_header(std::span<const std::uint8_t> bytes,
                                             std::string_view magic);

// parse_signed_header for "DVPK", and a version above 0 (else -2).
Result<SignedFileHeader> parse_header(std::span<const std::uint8_t> bytes);

// The bytes after the header.
inline std::span<const std::uint8_t> payload_of(std::span<const std::uint8_t> bytes) {
  return bytes.size() < kHeaderSize ? std::span<const std::uint8_t>() : bytes.subspan(kHeaderSize);
}

bool signature_valid(const SignedFileHeader& header, std::span<const std::uint8_t> bytes,
                     const signature::PublicKey& key);

inline bool engine_can_read(const SignedFileHeader& header) {
  return header.min_engine <= kEngineNumber;
}

// Size, header, signature and min_engine; the payload is not looked at.
// -2, -3, -4 or -6.
Result<SignedFileHeader> verify(std::span<const std::uint8_t> bytes,
                                const signature::PublicKey& key);

// META of the payload must repeat the header's version, min_engine and
// built_unix: 0, else -5.
int check_meta(const SignedFileHeader& header, std::span<const std::uint8_t> payload);

// verify, then check_meta: everything of a pack file short of building its
// lexicon.
Result<SignedFileHeader> verify_with_meta(std::span<const std::uint8_t> bytes,
                                          const signature::PublicKey& key);

// Reads a whole file: mapped when map is set and mapping works, else copied
// to the heap. -1 when it cannot be opened, sized or read whole; -2 when its
// size is outside min_size..max_size (checked before reading).
Result<base::mapped::Storage> read_file(const std::string& path, std::uint64_t min_size,
                                        std::uint64_t max_size, bool map);

// A pack file's bytes: read_file with the pack size limits, mapped.
Result<base::mapped::Storage> load_bytes(const std::string& path);

// A loaded pack: its header and the lexicon that owns the file's bytes.
struct Loaded {
  SignedFileHeader header;
  lexicon::Lex lex;
};

// Reads, checks and parses a pack file (the maps' checksums included):
// -1 to -6 by the first failed check. The file is read into memory the
// lexicon owns before any check; it is never mapped.
Result<Loaded> load(const std::string& path, const signature::PublicKey& key);

// The value of key in the META section of a lexicon payload, or none.
std::optional<std::uint64_t> meta_u64(std::span<const std::uint8_t> payload, std::string_view key);

// Unsigned decimal: at most one leading '+', digits only, no overflow.
std::optional<std::uint64_t> parse_u64(std::string_view text);

// "Y.M.D.N" to Y*1000000 + M*10000 + D*100 + N, or none.
std::optional<std::uint32_t> parse_version(std::string_view text);

// The four parts of a version number joined by '.'.
std::string version_string(std::uint32_t number);

}  // namespace drovanel_core::pack

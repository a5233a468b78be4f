#pragma once
// The lexicon: one parsed "DVLX" payload with its Korean and English word
// maps, syllable unigram and bigram costs, letter-trigram costs, misspellings
// and metadata. Every section is used in place inside the payload's storage.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drovanel/base/bytes.h"
#include "drovanel/base/mapped.h"
#include "drovanel/base/result.h"
#include "fst/fst.h"

namespace drovanel_core::lexicon {

using Bytes = std::span<const std::uint8_t>;

enum class LexError {
  Format,   // the container is wrong
  Section,  // a section is missing, out of bounds or malformed
};

// "Format" or "Section".
std::string_view debug_text(LexError e);

// Syllable token ids 0..11,223; the last is the word boundary.
inline constexpr std::uint32_t kTokens = 11224;
inline constexpr std::uint32_t kBoundary = 11223;

inline constexpr std::size_t kKuniSize = kTokens;
inline constexpr std::size_t kKbixSize = 4 * (kTokens + 1);
inline constexpr std::size_t kEtriSize = 28 * 28 * 28;

// The cost of a bigram with an id out of range, and the back-off added to
// the unigram cost of a pair that is not in the table (nats).
inline constexpr float kBadTokenCost = 12.0f;
inline constexpr float kBackoff = 0.92f;

// walk's entry for bytes that are not a complete word, and its cap.
inline constexpr std::uint32_t kNotWord = 0xFFFFFFFF;
inline constexpr std::uint32_t kMaxWalkCost = 0xFFFFFFFE;

// complete never expands more nodes than this.
inline constexpr std::size_t kMaxExpansions = 20000;

inline Bytes bytes_of(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Follows bytes from node, adding their outputs to sum; returns how many
// were followed. node and sum then stand after the last byte followed.
inline std::size_t follow(const fst::FstMap& map, fst::FstNode& node, std::uint64_t& sum,
                          Bytes bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto t = node.find_input(bytes[i]);
    if (!t) return i;
    const fst::Transition tr = node.transition(*t);
    sum += tr.output;
    node = map.node(tr.target);
  }
  return bytes.size();
}

// A path for every byte exists from the root (true for no bytes); the end
// need not be a word.
inline bool has_prefix(const fst::FstMap& map, Bytes bytes) {
  fst::FstNode n = map.root_node();
  std::uint64_t sum = 0;
  return follow(map, n, sum, bytes) == bytes.size();
}
inline bool has_prefix(const fst::FstMap& map, std::string_view s) {
  return has_prefix(map, bytes_of(s));
}

// Follows key from the root; returns the number of bytes followed. Entry i
// of buf gets the cost (1/8 nat) of the first i + 1 bytes as a whole word,
// or kNotWord; entries for bytes that were not followed get kNotWord.
inline std::size_t walk(const fst::FstMap& map, Bytes key, std::span<std::uint32_t> buf) {
  fst::FstNode n = map.root_node();
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const auto t = n.find_input(key[i]);
    if (!t) {
      for (std::size_t j = i; j < key.size() && j < buf.size(); ++j) buf[j] = kNotWord;
      return i;
    }
    const fst::Transition tr = n.transition(*t);
    sum += tr.output;
    n = map.node(tr.target);
    if (i < buf.size()) {
      std::uint32_t cost = kNotWord;
      if (n.is_final()) {
        const std::uint64_t c = sum + n.final_output();
        cost = c < sum || c > kMaxWalkCost ? kMaxWalkCost : static_cast<std::uint32_t>(c);
      }
      buf[i] = cost;
    }
  }
  return key.size();
}
inline std::size_t walk(const fst::FstMap& map, std::string_view key,
                        std::span<std::uint32_t> buf) {
  return walk(map, bytes_of(key), buf);
}

// What one complete call did; for tests and benchmarks.
struct CompleteStats {
  std::size_t expanded = 0;  // nodes expanded
};

// Up to n words of the map that begin with prefix, cheapest first; ties by
// byte order. At most kMaxExpansions nodes are expanded. Invalid UTF-8 in a
// word comes out as U+FFFD.
std::vector<std::string> complete(const fst::FstMap& map, Bytes prefix, std::size_t n,
                                  CompleteStats* stats = nullptr);
inline std::vector<std::string> complete(const fst::FstMap& map, std::string_view prefix,
                                         std::size_t n, CompleteStats* stats = nullptr) {
  return complete(map, bytes_of(prefix), n, stats);
}

// One parsed payload. Move-only: it owns the storage its sections and maps
// point into; moving it never moves those bytes.
class Lex {
 public:
  // Checks and parses payload, which lies inside storage's bytes. With
  // verify, both maps' checksums are checked too. On failure the storage is
  // released before the error is returned.
  static base::Result<Lex, LexError> from_payload(Bytes payload, base::mapped::Storage storage,
                                                  bool verify);

  // The built-in lexicon, parsed on first use (once, whatever the number
  // of threads asking) and kept for the life of the process. A built-in
  // payload that does not parse stops the process.
  static const Lex& embedded();
  // How many times the built-in payload has been parsed (for tests).
  static std::size_t embedded_parse_count();

  Lex(Lex&&) noexcept = default;
  Lex& operator=(Lex&&) noexcept = default;
  Lex(const Lex&) = delete;
  Lex& operator=(const Lex&) = delete;

  // Cost (nats) of syllable token cur after prev.
  float ko_bigram(std::uint32_t prev, std::uint32_t cur) const;

  // Hangul text, as composed.
  bool ko_dict(std::string_view word) const { return korean_.get(word).has_value(); }
  // A lower-case English word: its cost in nats.
  std::optional<float> en_dict(std::string_view word) const {
    const auto v = english_.get(word);
    if (!v) return std::nullopt;
    return static_cast<float>(*v) * 0.125f;
  }

  bool ko_has_prefix(std::string_view bytes) const { return has_prefix(korean_, bytes); }
  bool en_has_prefix(std::string_view bytes) const { return has_prefix(english_, bytes); }

  std::vector<std::string> ko_complete(std::string_view prefix, std::size_t n) const {
    return complete(korean_, prefix, n);
  }
  std::vector<std::string> en_complete(std::string_view prefix, std::size_t n) const {
    return complete(english_, prefix, n);
  }

  const fst::FstMap& korean() const { return korean_; }
  const fst::FstMap& english() const { return english_; }

  Bytes kuni() const { return kuni_; }
  Bytes kbix() const { return kbix_; }
  Bytes kb2u() const { return kb2u_; }
  Bytes kbco() const { return kbco_; }
  Bytes etri() const { return etri_; }
  std::string_view typo() const { return typo_; }
  std::string_view meta() const { return meta_; }

  // Bigram entries in the table.
  std::size_t bigrams() const { return kbco_.size(); }

  std::uint32_t version() const { return version_; }
  const std::string& built() const { return built_; }
  std::uint64_t words_ko() const { return korean_.key_count(); }
  std::uint64_t words_en() const { return english_.key_count(); }
  bool verified() const { return verified_; }
  // "pack" for a verified payload, else "embedded".
  std::string_view source() const { return verified_ ? "pack" : "embedded"; }

  const base::mapped::Storage& storage() const { return storage_; }

 private:
  Lex() = default;

  base::mapped::Storage storage_;
  fst::FstMap korean_;
  fst::FstMap english_;
  Bytes kuni_, kbix_, kb2u_, kbco_, etri_;
  std::string_view typo_, meta_;
  std::uint32_t version_ = 0;
  std::string built_;
  bool verified_ = false;
};

inline float Lex::ko_bigram(std::uint32_t prev, std::uint32_t cur) const {
  if (prev > kBoundary || cur > kBoundary) return kBadTokenCost;
  // Rows were checked at parsing: they ascend and end at the entry count.
  std::size_t lo = base::bytes::le32(kbix_.data() + 4 * prev);
  std::size_t hi = base::bytes::le32(kbix_.data() + 4 * (prev + 1));
  const std::uint8_t* second = kb2u_.data();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    const std::uint32_t s = base::bytes::le16(second + 2 * mid);
    if (s == cur) return static_cast<float>(kbco_[mid]) * 0.125f;
    if (s < cur)
      lo = mid + 1;
    else
      hi = mid;
  }
  return static_cast<float>(kuni_[cur]) * 0.125f + kBackoff;
}

}  // namespace drovanel_core::lexicon

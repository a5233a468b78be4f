#pragma once
// FST maps: minimal acyclic transducers from byte strings to u64 values,
// read in place from borrowed bytes. Nodes are decoded on the fly; every
// read is bounds-checked, so a damaged map only makes keys absent.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "drovanel/base/bytes.h"
#include "drovanel/base/result.h"

namespace drovanel_core::fst {

using Bytes = std::span<const std::uint8_t>;

struct FormatError {
  std::uint64_t size;
};
struct VersionError {
  std::uint64_t expected;
  std::uint64_t found;
};
struct ChecksumMissing {};
struct ChecksumMismatch {
  std::uint32_t stored;
  std::uint32_t computed;
};

using OpenError = std::variant<FormatError, VersionError>;
using VerifyError = std::variant<ChecksumMissing, ChecksumMismatch>;

inline constexpr std::uint64_t kVersion = 3;
inline constexpr std::size_t kHeaderBytes = 16;
inline constexpr std::size_t kFooterBytes = 20;  // key count, root, checksum
// Nodes with more transitions than this carry a 256-byte index (version 2 on).
inline constexpr std::size_t kIndexThreshold = 32;
// The inputs that a one-transition node can hold in its state byte: code c
// (1..63) stands for kCommonInputs[c - 1].
inline constexpr std::string_view kCommonInputs =
    "te/oasripcnw.hlm-du012g=:bf3y5&_4v9678k%?xCDASFIBEjPTzRNM+LOqHG";

enum class NodeKind : std::uint8_t {
  OneNext,     // one transition, output 0, to the node stored just below
  One,         // one transition
  Many,        // any number of transitions; may be final
  EmptyFinal,  // address 0: final, nothing stored
};

struct Transition {
  std::uint8_t input = 0;
  std::uint64_t output = 0;
  std::uint64_t target = 0;
  bool operator==(const Transition&) const = default;
};

// One node decoded in place. A node that does not fit inside the bytes, or
// whose widths exceed 8, decodes as a node with no transitions, not final.
class FstNode {
 public:
  FstNode(Bytes bytes, std::uint64_t version, std::uint64_t addr);

  NodeKind kind() const { return kind_; }
  bool is_final() const { return final_; }
  std::uint64_t final_output() const { return final_output_; }
  std::size_t len() const { return ntrans_; }
  std::uint64_t addr() const { return addr_; }
  std::uint64_t end() const { return end_; }
  std::uint64_t version() const { return version_; }
  unsigned trans_size() const { return tsize_; }   // address delta width
  unsigned output_size() const { return osize_; }  // output width
  Bytes bytes() const { return {data_, size_}; }

  // Transition i (0 <= i < len(), by ascending input in built maps).
  Transition transition(std::size_t i) const;
  // The number of the transition on input b.
  std::optional<std::size_t> find_input(std::uint8_t b) const;

 private:
  static constexpr std::uint64_t kBadAddress = ~std::uint64_t{0};

  void decode_one(std::uint8_t state);
  void decode_many(std::uint8_t state);
  std::uint64_t read(std::uint64_t pos, unsigned width) const;
  std::uint64_t target_of(std::uint64_t delta) const {
    return delta == 0 ? 0 : (delta <= end_ ? end_ - delta : kBadAddress);
  }

  const std::uint8_t* data_;
  std::uint64_t size_;
  std::uint64_t version_;
  std::uint64_t addr_;
  std::uint64_t end_;
  std::uint64_t final_output_ = 0;
  // One-transition nodes: the transition itself.
  std::uint64_t one_output_ = 0;
  std::uint64_t one_target_ = 0;
  // Many: lowest byte of the inputs, the deltas, the outputs; the index.
  std::uint64_t inputs_ = 0;
  std::uint64_t deltas_ = 0;
  std::uint64_t outputs_ = 0;
  std::uint64_t index_ = 0;
  std::uint32_t ntrans_ = 0;
  NodeKind kind_ = NodeKind::Many;
  bool final_ = false;
  bool has_index_ = false;
  std::uint8_t one_input_ = 0;
  std::uint8_t tsize_ = 0;
  std::uint8_t osize_ = 0;
};

// An open map over borrowed bytes; cheap to copy. A default map has no keys.
class FstMap {
 public:
  FstMap() = default;

  // Checks the header and footer; does not check the nodes.
  static base::Result<FstMap, OpenError> open(Bytes bytes);
  // Compares the stored checksum with the masked CRC-32C of the bytes before it.
  base::Result<void, VerifyError> verify() const;

  std::optional<std::uint64_t> get(Bytes key) const;
  std::optional<std::uint64_t> get(std::string_view key) const {
    return get(Bytes(reinterpret_cast<const std::uint8_t*>(key.data()), key.size()));
  }

  FstNode node(std::uint64_t addr) const { return FstNode(bytes_, version_, addr); }
  FstNode root_node() const { return node(root_); }

  std::uint64_t version() const { return version_; }
  std::uint64_t map_type() const { return map_type_; }
  std::uint64_t root() const { return root_; }
  std::uint64_t key_count() const { return key_count_; }
  bool has_checksum() const { return has_checksum_; }
  std::uint32_t checksum() const { return checksum_; }
  Bytes bytes() const { return bytes_; }

 private:
  std::uint64_t version_ = kVersion;
  std::uint64_t map_type_ = 0;
  std::uint64_t root_ = 0;
  std::uint64_t key_count_ = 0;
  bool has_checksum_ = false;
  std::uint32_t checksum_ = 0;
  Bytes bytes_;
};

// Decoding is inline: it runs for every byte of every looked-up word.

inline FstNode::FstNode(Bytes bytes, std::uint64_t version, std::uint64_t addr)
    : data_(bytes.data()), size_(bytes.size()), version_(version), addr_(addr), end_(addr) {
  if (addr == 0) {
    kind_ = NodeKind::EmptyFinal;
    final_ = true;
    return;
  }
  if (addr >= size_) return;
  const std::uint8_t state = data_[addr];
  if (state >= 0x80)
    decode_one(state);
  else
    decode_many(state);
}

inline std::uint64_t FstNode::read(std::uint64_t pos, unsigned width) const {
  if (pos + 8 <= size_) {
    const std::uint64_t v = base::bytes::le64(data_ + pos);
    return width >= 8 ? v : v & ((std::uint64_t{1} << (8 * width)) - 1);
  }
  return base::bytes::le(data_ + pos, width);
}

inline void FstNode::decode_one(std::uint8_t state) {
  // pos: the state byte's address, less the stored input byte if any.
  std::uint64_t pos = addr_;
  const unsigned code = state & 0x3F;
  std::uint8_t input;
  if (code != 0) {
    input = static_cast<std::uint8_t>(kCommonInputs[code - 1]);
  } else {
    pos -= 1;
    input = data_[pos];
  }
  if (state >= 0xC0) {
    end_ = pos;
    one_target_ = pos == 0 ? kBadAddress : pos - 1;
  } else {
    if (pos < 1) return;
    const std::uint8_t sizes = data_[pos - 1];
    const unsigned t = sizes >> 4, o = sizes & 0x0F;
    if (t > 8 || o > 8 || pos < 1 + t + o) return;
    end_ = pos - 1 - t - o;
    tsize_ = static_cast<std::uint8_t>(t);
    osize_ = static_cast<std::uint8_t>(o);
    one_output_ = read(end_, o);
    one_target_ = target_of(read(end_ + o, t));
  }
  kind_ = state >= 0xC0 ? NodeKind::OneNext : NodeKind::One;
  one_input_ = input;
  ntrans_ = 1;
}

inline void FstNode::decode_many(std::uint8_t state) {
  std::uint64_t pos = addr_;
  std::uint32_t n = state & 0x3F;
  if (n == 0) {
    pos -= 1;
    n = data_[pos];
    if (n == 1) n = 256;
  }
  if (pos < 1) return;
  const std::uint8_t sizes = data_[pos - 1];
  const unsigned t = sizes >> 4, o = sizes & 0x0F;
  if (t > 8 || o > 8) return;
  const bool fin = (state & 0x40) != 0;
  const bool index = version_ >= 2 && n > kIndexThreshold;
  const std::uint64_t idx = index ? 256 : 0;
  const std::uint64_t fin_width = fin ? o : 0;
  const std::uint64_t need = 1 + idx + std::uint64_t{n} * (1 + t + o) + fin_width;
  if (pos < need) return;
  end_ = pos - need;
  inputs_ = pos - 1 - idx - n;
  deltas_ = inputs_ - std::uint64_t{n} * t;
  outputs_ = deltas_ - std::uint64_t{n} * o;
  index_ = pos - 1 - idx;
  has_index_ = index;
  final_output_ = fin_width ? read(end_, o) : 0;
  final_ = fin;
  ntrans_ = n;
  tsize_ = static_cast<std::uint8_t>(t);
  osize_ = static_cast<std::uint8_t>(o);
}

inline Transition FstNode::transition(std::size_t i) const {
  if (i >= ntrans_) return {};
  if (kind_ != NodeKind::Many) return {one_input_, one_output_, one_target_};
  const std::uint64_t j = ntrans_ - 1 - i;  // stored from the last transition up
  return {data_[inputs_ + j], read(outputs_ + j * osize_, osize_),
          target_of(read(deltas_ + j * tsize_, tsize_))};
}

inline std::optional<std::size_t> FstNode::find_input(std::uint8_t b) const {
  if (kind_ != NodeKind::Many) {
    if (ntrans_ != 0 && one_input_ == b) return 0;
    return std::nullopt;
  }
  if (has_index_) {
    const std::uint32_t i = data_[index_ + b];
    if (i < ntrans_) return i;
    return std::nullopt;
  }
  const std::uint8_t* p = data_ + inputs_;
  for (std::uint32_t k = 0; k < ntrans_; ++k)
    if (p[k] == b) return ntrans_ - 1 - k;
  return std::nullopt;
}

inline std::optional<std::uint64_t> FstMap::get(Bytes key) const {
  FstNode n = root_node();
  std::uint64_t value = 0;
  for (const std::uint8_t b : key) {
    const auto i = n.find_input(b);
    if (!i) return std::nullopt;
    const Transition t = n.transition(*i);
    value += t.output;
    n = node(t.target);
  }
  if (!n.is_final()) return std::nullopt;
  return value + n.final_output();
}

}  // namespace drovanel_core::fst

#include "fst_builder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>

#include <sys/mman.h>

#include "drovanel/base/bytes.h"
#include "drovanel/base/crc32c.h"
#include "fst/fst.h"

namespace drovanel_tools::fst {
namespace {

namespace core = drovanel_core::fst;
using core::Transition;

constexpr std::uint64_t kNoAddress = ~std::uint64_t{0};

// Bytes needed to store v (0 for 0).
unsigned width_of(std::uint64_t v) {
  return v == 0 ? 0 : static_cast<unsigned>((std::bit_width(v) + 7) / 8);
}

constexpr std::array<std::uint8_t, 256> make_common_codes() {
  std::array<std::uint8_t, 256> codes{};
  for (std::size_t i = 0; i < core::kCommonInputs.size(); ++i)
    codes[static_cast<std::uint8_t>(core::kCommonInputs[i])] = static_cast<std::uint8_t>(i + 1);
  return codes;
}
constexpr auto kCommonCode = make_common_codes();

// A node whose last transition may still change: the path of the previous
// key, from the root down.
struct Unfinished {
  bool is_final = false;
  std::uint64_t final_output = 0;
  std::vector<Transition> trans;
  bool has_last = false;
  std::uint8_t last_input = 0;
  std::uint64_t last_output = 0;

  void reset() {
    is_final = has_last = false;
    final_output = last_output = 0;
    last_input = 0;
    trans.clear();
  }
  void add_output_prefix(std::uint64_t p) {
    if (is_final) final_output += p;
    for (auto& t : trans) t.output += p;
    if (has_last) last_output += p;
  }
  void freeze_last(std::uint64_t target) {
    if (!has_last) return;
    trans.push_back({last_input, last_output, target});
    has_last = false;
  }
};

struct Hasher {
  std::uint64_t h = 0x243F6A8885A308D3u;
  void add(std::uint64_t v) {
    h = (h ^ v) * 0x9E3779B97F4A7C15u;
    h ^= h >> 29;
  }
  std::uint64_t done() const {
    std::uint64_t x = h;
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9u;
    x ^= x >> 27;
    return x;
  }
};

std::uint64_t hash_of(const Unfinished& u) {
  Hasher h;
  h.add((static_cast<std::uint64_t>(u.trans.size()) << 1) | (u.is_final ? 1 : 0));
  h.add(u.final_output);
  for (const Transition& t : u.trans) {
    h.add(t.input);
    h.add(t.output);
    h.add(t.target);
  }
  return h.done();
}

// Zeroed memory for the registry's slots, on huge pages where the system
// offers them: lookups land anywhere in a table of hundreds of megabytes.
class SlotMemory {
 public:
  explicit SlotMemory(std::size_t n) : bytes_(n * sizeof(std::uint64_t)) {
    void* p = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(p, bytes_, MADV_HUGEPAGE);
#endif
    slots_ = static_cast<std::uint64_t*>(p);
  }
  ~SlotMemory() { munmap(slots_, bytes_); }
  SlotMemory(const SlotMemory&) = delete;
  SlotMemory& operator=(const SlotMemory&) = delete;
  std::uint64_t& operator[](std::size_t i) { return slots_[i]; }
  std::uint64_t operator[](std::size_t i) const { return slots_[i]; }

 private:
  std::size_t bytes_;
  std::uint64_t* slots_;
};

// Every finished node, found by content. A slot holds the node's address
// and the top 28 bits of its hash, which also give its place in the table
// (so growing needs no rehash); the content is read back from the output.
class Registry {
 public:
  Registry() : slots_(std::make_unique<SlotMemory>(std::size_t{1} << kMinBits)) {}

  std::uint64_t find(std::uint64_t hash, const Unfinished& u, core::Bytes out) const {
    const std::uint64_t t = tag(hash);
    for (std::size_t i = home(t);; i = (i + 1) & mask()) {
      const std::uint64_t s = (*slots_)[i];
      if (s == 0) return kNoAddress;
      if ((s >> kAddrBits) == t && same(u, core::FstNode(out, core::kVersion, s & kAddrMask)))
        return s & kAddrMask;
    }
  }

  // Nodes past 64 GiB, or past a full table, are not shared; the map stays valid.
  void add(std::uint64_t hash, std::uint64_t addr) {
    if (addr > kAddrMask) return;
    const std::size_t size = std::size_t{1} << bits_;
    if ((count_ + 1) * 10 > size * 7) {
      if (bits_ < kTagBits)
        grow();
      else if ((count_ + 1) * 10 > size * 9)
        return;
    }
    place((tag(hash) << kAddrBits) | addr);
    ++count_;
  }

 private:
  static constexpr unsigned kAddrBits = 36;
  static constexpr unsigned kTagBits = 64 - kAddrBits;
  static constexpr unsigned kMinBits = 16;
  static constexpr std::uint64_t kAddrMask = (std::uint64_t{1} << kAddrBits) - 1;

  static std::uint64_t tag(std::uint64_t hash) { return hash >> kAddrBits; }
  std::size_t mask() const { return (std::size_t{1} << bits_) - 1; }
  std::size_t home(std::uint64_t tag) const { return tag >> (kTagBits - bits_); }

  static bool same(const Unfinished& u, const core::FstNode& n) {
    if (n.is_final() != u.is_final || n.final_output() != u.final_output ||
        n.len() != u.trans.size())
      return false;
    for (std::size_t i = 0; i < u.trans.size(); ++i)
      if (!(n.transition(i) == u.trans[i])) return false;
    return true;
  }

  void place(std::uint64_t slot) {
    std::size_t i = home(slot >> kAddrBits);
    while ((*slots_)[i] != 0) i = (i + 1) & mask();
    (*slots_)[i] = slot;
  }

  void grow() {
    auto old = std::make_unique<SlotMemory>(std::size_t{1} << (bits_ + 1));
    old.swap(slots_);
    const std::size_t n = std::size_t{1} << bits_;
    ++bits_;
    for (std::size_t i = 0; i < n; ++i)
      if ((*old)[i] != 0) place((*old)[i]);
  }

  std::unique_ptr<SlotMemory> slots_;
  unsigned bits_ = kMinBits;
  std::size_t count_ = 0;
};

}  // namespace

struct Builder::Impl {
  explicit Impl(std::uint64_t type) : stack(1), map_type(type) {
    put(core::kVersion, 8);
    put(map_type, 8);
  }

  InsertStatus insert(core::Bytes key, std::uint64_t value) {
    if (count > 0) {
      const std::size_t n = std::min(key.size(), prev.size());
      const int c = n ? std::memcmp(key.data(), prev.data(), n) : 0;
      if (c < 0 || (c == 0 && key.size() < prev.size())) return InsertStatus::OutOfOrder;
      if (c == 0 && key.size() == prev.size()) return InsertStatus::Duplicate;
    }
    ++count;
    if (key.empty()) {  // only ever the first key
      stack[0].is_final = true;
      stack[0].final_output = value;
      return InsertStatus::Ok;
    }
    std::size_t i = 0;
    for (; i < key.size() && i + 1 < depth; ++i) {
      Unfinished& u = stack[i];
      if (!u.has_last || u.last_input != key[i]) break;
      const std::uint64_t common = std::min(u.last_output, value);
      const std::uint64_t rest = u.last_output - common;
      value -= common;
      u.last_output = common;
      if (rest != 0) stack[i + 1].add_output_prefix(rest);
    }
    compile_from(i);
    add_suffix(key.subspan(i), value);
    prev.assign(key.begin(), key.end());
    return InsertStatus::Ok;
  }

  std::vector<std::uint8_t> finish() {
    compile_from(0);
    const std::uint64_t root = count == 0 ? 0 : compile(stack[0]);
    put(count, 8);
    put(root, 8);
    put(drovanel_core::base::crc32c::masked(out), 4);
    return std::move(out);
  }

  // Finishes the nodes of the previous key below depth istate.
  void compile_from(std::size_t istate) {
    std::uint64_t addr = kNoAddress;
    while (istate + 1 < depth) {
      Unfinished& u = stack[depth - 1];
      if (addr != kNoAddress) u.freeze_last(addr);
      addr = compile(u);
      u.reset();
      --depth;
    }
    if (addr != kNoAddress) stack[depth - 1].freeze_last(addr);
  }

  void add_suffix(core::Bytes suffix, std::uint64_t value) {
    Unfinished& top = stack[depth - 1];
    top.has_last = true;
    top.last_input = suffix[0];
    top.last_output = value;
    for (std::size_t k = 1; k < suffix.size(); ++k) {
      Unfinished& u = push();
      u.has_last = true;
      u.last_input = suffix[k];
    }
    push().is_final = true;
  }

  Unfinished& push() {
    if (depth == stack.size()) stack.emplace_back();
    return stack[depth++];
  }

  std::uint64_t compile(const Unfinished& u) {
    if (u.is_final && u.trans.empty() && u.final_output == 0) return 0;
    const std::uint64_t hash = hash_of(u);
    const std::uint64_t found = registry.find(hash, u, out);
    if (found != kNoAddress) return found;
    const std::uint64_t addr = encode(u);
    registry.add(hash, addr);
    return addr;
  }

  // Writes the node from its lowest byte up; returns its state byte's address.
  std::uint64_t encode(const Unfinished& u) {
    const std::uint64_t start = out.size();
    const auto delta = [&](std::uint64_t target) { return target == 0 ? 0 : start - target; };
    const std::size_t n = u.trans.size();
    if (!u.is_final && n == 1) {
      const Transition& t = u.trans[0];
      const std::uint8_t code = kCommonCode[t.input];
      if (t.output == 0 && t.target != 0 && t.target + 1 == start) {
        if (code == 0) out.push_back(t.input);
        out.push_back(static_cast<std::uint8_t>(0xC0 | code));
      } else {
        const unsigned tsize = std::max(1u, width_of(delta(t.target)));
        const unsigned osize = width_of(t.output);
        put(t.output, osize);
        put(delta(t.target), tsize);
        out.push_back(static_cast<std::uint8_t>(tsize << 4 | osize));
        if (code == 0) out.push_back(t.input);
        out.push_back(static_cast<std::uint8_t>(0x80 | code));
      }
      return out.size() - 1;
    }
    unsigned tsize = 1;
    unsigned osize = u.is_final ? width_of(u.final_output) : 0;
    for (const auto& t : u.trans) {
      tsize = std::max(tsize, width_of(delta(t.target)));
      osize = std::max(osize, width_of(t.output));
    }
    if (u.is_final && osize > 0) put(u.final_output, osize);
    for (std::size_t i = n; i-- > 0;) put(u.trans[i].output, osize);
    for (std::size_t i = n; i-- > 0;) put(delta(u.trans[i].target), tsize);
    for (std::size_t i = n; i-- > 0;) out.push_back(u.trans[i].input);
    if (n > core::kIndexThreshold) {
      std::array<std::uint8_t, 256> index;
      index.fill(0xFF);
      for (std::size_t i = 0; i < n; ++i) index[u.trans[i].input] = static_cast<std::uint8_t>(i);
      out.insert(out.end(), index.begin(), index.end());
    }
    out.push_back(static_cast<std::uint8_t>(tsize << 4 | osize));
    const bool n_in_state = n >= 1 && n <= 0x3F;
    if (!n_in_state) out.push_back(static_cast<std::uint8_t>(n == 256 ? 1 : n));
    out.push_back(static_cast<std::uint8_t>((u.is_final ? 0x40 : 0) | (n_in_state ? n : 0)));
    return out.size() - 1;
  }

  void put(std::uint64_t v, unsigned width) {
    drovanel_core::base::bytes::append_le(out, v, width);
  }

  std::vector<Unfinished> stack;  // stack[0] is the root; the first depth are in use
  std::size_t depth = 1;
  std::vector<std::uint8_t> prev;
  std::vector<std::uint8_t> out;
  Registry registry;
  std::uint64_t count = 0;
  std::uint64_t map_type;
};

Builder::Builder(std::uint64_t map_type) : impl_(std::make_unique<Impl>(map_type)) {}
Builder::~Builder() = default;
Builder::Builder(Builder&&) noexcept = default;
Builder& Builder::operator=(Builder&&) noexcept = default;

InsertStatus Builder::insert(std::span<const std::uint8_t> key, std::uint64_t value) {
  return impl_->insert(key, value);
}

InsertStatus Builder::insert(std::string_view key, std::uint64_t value) {
  return insert(std::span(reinterpret_cast<const std::uint8_t*>(key.data()), key.size()), value);
}

std::uint64_t Builder::len() const { return impl_->count; }

std::vector<std::uint8_t> Builder::finish() {
  const std::uint64_t map_type = impl_->map_type;
  std::vector<std::uint8_t> bytes = impl_->finish();
  impl_ = std::make_unique<Impl>(map_type);
  return bytes;
}

}  // namespace drovanel_tools::fst

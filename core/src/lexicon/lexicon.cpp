#include "lexicon/lexicon.h"

#include <algorithm>
#include <cstring>

#include "drovanel/base/bytes.h"
#include "drovanel/base/utf8.h"

namespace drovanel_core::lexicon {
namespace {

constexpr std::size_t kTableStart = 12;
constexpr std::size_t kEntrySize = 12;
constexpr std::uint32_t kMaxSections = 64;

std::uint32_t u32_at(Bytes b, std::size_t at) { return base::bytes::le32(b.data() + at); }

struct Table {
  Bytes payload;
  std::uint32_t count = 0;

  // The body of the first entry tagged tag. Entries were bounds-checked.
  std::optional<Bytes> find(std::string_view tag) const {
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::size_t e = kTableStart + kEntrySize * i;
      if (std::memcmp(payload.data() + e, tag.data(), 4) != 0) continue;
      return payload.subspan(u32_at(payload, e + 4), u32_at(payload, e + 8));
    }
    return std::nullopt;
  }
};

std::string_view text_of(Bytes b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

// The rest of the first line that begins with key and '='.
std::optional<std::string_view> meta_value(std::string_view meta, std::string_view key) {
  while (true) {
    const std::size_t lf = meta.find('\n');
    const std::string_view line = meta.substr(0, lf);
    if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == '=')
      return line.substr(key.size() + 1);
    if (lf == std::string_view::npos) return std::nullopt;
    meta.remove_prefix(lf + 1);
  }
}

// Unsigned 32-bit decimal with an optional leading '+'; 0 when it is none.
std::uint32_t u32_or_zero(std::string_view s) {
  if (s.starts_with('+')) s.remove_prefix(1);
  if (s.empty()) return 0;
  std::uint64_t v = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
    if (v > 0xFFFFFFFFu) return 0;
  }
  return static_cast<std::uint32_t>(v);
}

bool rows_valid(Bytes kbix, std::size_t entries) {
  if (u32_at(kbix, 0) != 0) return false;
  std::uint32_t prev = 0;
  for (std::size_t i = 1; i <= kTokens; ++i) {
    const std::uint32_t v = u32_at(kbix, 4 * i);
    if (v < prev) return false;
    prev = v;
  }
  return prev == entries;
}

// Heap entry of complete: ordered by cost, then nodes before words, then
// path entry, then node address.
struct Candidate {
  std::uint64_t cost;
  std::uint64_t node;
  std::uint32_t path;
  bool word;
};

bool after(const Candidate& a, const Candidate& b) {
  if (a.cost != b.cost) return a.cost > b.cost;
  if (a.word != b.word) return a.word;
  if (a.path != b.path) return a.path > b.path;
  return a.node > b.node;
}

struct PathEntry {
  std::uint32_t parent;
  std::uint8_t byte;
};

}  // namespace

std::string_view debug_text(LexError e) { return e == LexError::Format ? "Format" : "Section"; }

base::Result<Lex, LexError> Lex::from_payload(Bytes payload, base::mapped::Storage storage,
                                              bool verify) {
  // storage is released with this frame on every early return.
  const std::size_t size = payload.size();
  if (size < kTableStart || std::memcmp(payload.data(), "DVLX", 4) != 0 || u32_at(payload, 4) != 1)
    return LexError::Format;
  const std::uint32_t count = u32_at(payload, 8);
  if (count < 1 || count > kMaxSections) return LexError::Format;
  const std::size_t table_end = kTableStart + kEntrySize * count;
  if (table_end > size) return LexError::Format;

  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t e = kTableStart + kEntrySize * i;
    const std::uint64_t off = u32_at(payload, e + 4);
    const std::uint64_t len = u32_at(payload, e + 8);
    if (off < table_end || off + len > size) return LexError::Section;
  }
  const Table table{payload, count};

  const auto kuni = table.find("KUNI");
  const auto kbix = table.find("KBIX");
  const auto kb2u = table.find("KB2U");
  const auto kbco = table.find("KBCO");
  const auto etri = table.find("ETRI");
  if (!kuni || !kbix || !kb2u || !kbco || !etri) return LexError::Section;
  if (kb2u->size() != 2 * kbco->size() || kuni->size() != kKuniSize || kbix->size() != kKbixSize ||
      etri->size() != kEtriSize)
    return LexError::Section;
  if (!rows_valid(*kbix, kbco->size())) return LexError::Section;

  const auto kofs = table.find("KOFS");
  if (!kofs) return LexError::Section;
  auto korean = fst::FstMap::open(*kofs);
  if (!korean) return LexError::Section;
  const auto enfs = table.find("ENFS");
  if (!enfs) return LexError::Section;
  auto english = fst::FstMap::open(*enfs);
  if (!english) return LexError::Section;

  if (verify && (!korean->verify() || !english->verify())) return LexError::Section;

  const auto typo = table.find("TYPO");
  const auto meta = table.find("META");
  if (!typo || !meta || !base::utf8::valid(text_of(*meta))) return LexError::Section;

  Lex lex;
  const std::string_view meta_text = text_of(*meta);
  if (const auto v = meta_value(meta_text, "version")) lex.version_ = u32_or_zero(*v);
  if (const auto b = meta_value(meta_text, "built")) lex.built_ = std::string(*b);
  lex.korean_ = *korean;
  lex.english_ = *english;
  lex.kuni_ = *kuni;
  lex.kbix_ = *kbix;
  lex.kb2u_ = *kb2u;
  lex.kbco_ = *kbco;
  lex.etri_ = *etri;
  lex.typo_ = text_of(*typo);
  lex.meta_ = meta_text;
  lex.verified_ = verify;
  lex.storage_ = std::move(storage);
  return lex;
}

std::vector<std::string> complete(const fst::FstMap& map, Bytes prefix, std::size_t n,
                                  CompleteStats* stats) {
  std::vector<std::string> out;
  if (prefix.empty() || n == 0) return out;

  fst::FstNode start = map.root_node();
  std::uint64_t prefix_cost = 0;
  if (follow(map, start, prefix_cost, prefix) != prefix.size()) return out;

  std::vector<PathEntry> path;
  path.reserve(256);
  path.push_back({0, 0});
  std::vector<Candidate> heap;
  heap.reserve(256);
  heap.push_back({prefix_cost, start.addr(), 0, false});
  struct Found {
    std::uint64_t cost;
    std::uint32_t path;
  };
  std::vector<Found> found;
  found.reserve(std::min<std::size_t>(n, 256));

  std::size_t expanded = 0;
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), after);
    const Candidate c = heap.back();
    heap.pop_back();
    if (found.size() >= n && c.cost > found.back().cost) break;
    if (c.word) {
      found.push_back({c.cost, c.path});
      continue;
    }
    if (expanded >= kMaxExpansions) break;
    const fst::FstNode node = map.node(c.node);
    if (node.is_final()) {
      heap.push_back({c.cost + node.final_output(), c.node, c.path, true});
      std::push_heap(heap.begin(), heap.end(), after);
    }
    for (std::size_t i = 0; i < node.len(); ++i) {
      const fst::Transition t = node.transition(i);
      const auto entry = static_cast<std::uint32_t>(path.size());
      path.push_back({c.path, t.input});
      heap.push_back({c.cost + t.output, t.target, entry, false});
      std::push_heap(heap.begin(), heap.end(), after);
    }
    ++expanded;
  }
  if (stats) stats->expanded = expanded;

  // Cheapest first (found already is, unless costs overflowed); within a
  // cost by bytes. All share the prefix, so whole texts order as suffixes.
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.cost < b.cost; });
  const std::string_view head = text_of(prefix);
  out.reserve(found.size());
  for (const Found& f : found) {
    std::size_t depth = 0;
    for (std::uint32_t e = f.path; e != 0; e = path[e].parent) ++depth;
    std::string& text = out.emplace_back(head.size() + depth, '\0');
    std::memcpy(text.data(), head.data(), head.size());
    std::size_t at = text.size();
    for (std::uint32_t e = f.path; e != 0; e = path[e].parent)
      text[--at] = static_cast<char>(path[e].byte);
  }
  for (std::size_t a = 0; a < found.size();) {
    std::size_t b = a + 1;
    while (b < found.size() && found[b].cost == found[a].cost) ++b;
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(a),
              out.begin() + static_cast<std::ptrdiff_t>(b));
    a = b;
  }
  if (out.size() > n) out.resize(n);
  for (std::string& t : out)
    if (!base::utf8::valid(t)) t = base::utf8::lossy(t);
  return out;
}

}  // namespace drovanel_core::lexicon

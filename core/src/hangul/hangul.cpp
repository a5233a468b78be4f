#include "hangul/hangul.h"

#include <cstring>

#include "drovanel/base/utf8.h"

namespace drovanel_core::hangul {
namespace {

// Jamo of the keys a..z, unshifted.
constexpr char32_t kLower[26] = {
    0x3141, 0x3160, 0x314A, 0x3147, 0x3137, 0x3139, 0x314E,  // a..g
    0x3157, 0x3151, 0x3153, 0x314F, 0x3163, 0x3161, 0x315C,  // h..n
    0x3150, 0x3154, 0x3142, 0x3131, 0x3134, 0x3145, 0x3155,  // o..u
    0x314D, 0x3148, 0x314C, 0x315B, 0x314B,                  // v..z
};

// Keys of the 51 compatibility jamo U+3131..U+3163.
constexpr std::string_view kJamoKeys[51] = {
    "r", "R", "rt", "s", "sw", "sg", "e",  "E",  "f", "fr", "fa", "fq", "ft", "fx", "fv", "fg", "a",
    "q", "Q", "qt", "t", "T",  "d",  "w",  "W",  "c", "z",  "x",  "v",  "g",  "k",  "o",  "i",  "O",
    "j", "p", "u",  "P", "h",  "hk", "ho", "hl", "y", "n",  "nj", "np", "nl", "b",  "m",  "ml", "l",
};

// Initial index of U+3131..U+314E (-1: cannot begin a syllable).
constexpr std::int8_t kChoIdx[30] = {0,  1, -1, 2, -1, -1, 3,  4,  5,  -1, -1, -1, -1, -1, -1,
                                     -1, 6, 7,  8, -1, 9,  10, 11, 12, 13, 14, 15, 16, 17, 18};
constexpr char32_t kCho[19] = {0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141,
                               0x3142, 0x3143, 0x3145, 0x3146, 0x3147, 0x3148, 0x3149,
                               0x314A, 0x314B, 0x314C, 0x314D, 0x314E};

// Final index of U+3131..U+314E (0: no final index).
constexpr std::uint8_t kJongIdx[30] = {1,  2,  3,  4, 5,  6,  7,  0,  8,  9, 10, 11, 12, 13, 14,
                                       15, 16, 17, 0, 18, 19, 20, 21, 22, 0, 23, 24, 25, 26, 27};
constexpr char32_t kJong[28] = {kEmpty, 0x3131, 0x3132, 0x3133, 0x3134, 0x3135, 0x3136,
                                0x3137, 0x3139, 0x313A, 0x313B, 0x313C, 0x313D, 0x313E,
                                0x313F, 0x3140, 0x3141, 0x3142, 0x3144, 0x3145, 0x3146,
                                0x3147, 0x3148, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};

struct Pair {
  char32_t a, b, c;
};
constexpr Pair kCompoundFinal[11] = {
    {0x3131, 0x3145, 0x3133}, {0x3134, 0x3148, 0x3135}, {0x3134, 0x314E, 0x3136},
    {0x3139, 0x3131, 0x313A}, {0x3139, 0x3141, 0x313B}, {0x3139, 0x3142, 0x313C},
    {0x3139, 0x3145, 0x313D}, {0x3139, 0x314C, 0x313E}, {0x3139, 0x314D, 0x313F},
    {0x3139, 0x314E, 0x3140}, {0x3142, 0x3145, 0x3144},
};
constexpr Pair kCompoundVowel[7] = {
    {0x3157, 0x314F, 0x3158}, {0x3157, 0x3150, 0x3159}, {0x3157, 0x3163, 0x315A},
    {0x315C, 0x3153, 0x315D}, {0x315C, 0x3154, 0x315E}, {0x315C, 0x3163, 0x315F},
    {0x3161, 0x3163, 0x3162},
};

// A compound final splits into the part that stays and the part that moves.
bool split_final(char32_t f, char32_t& stays, char32_t& moves) {
  for (const Pair& p : kCompoundFinal) {
    if (p.c == f) {
      stays = p.a;
      moves = p.b;
      return true;
    }
  }
  return false;
}

// What a flush emits for a state, or kEmpty for nothing.
char32_t emitted(const State& st, bool& is_syllable) {
  is_syllable = false;
  if (st.initial != kEmpty && st.medial != kEmpty) {
    is_syllable = true;
    return syllable(st.initial, st.medial, st.final_jamo);
  }
  if (st.initial != kEmpty) return st.initial;
  if (st.medial != kEmpty) return st.medial;
  return kEmpty;
}

// One jamo through the state machine; Emit is called for every flush.
template <typename Emit>
void step(State& st, char32_t j, Emit&& emit) {
  if (is_consonant(j)) {
    if (st.initial == kEmpty) {
      if (st.medial != kEmpty) emit();
      st.initial = j;
    } else if (st.medial == kEmpty) {
      emit();
      st.initial = j;
    } else if (st.final_jamo == kEmpty) {
      if (jong_idx(j)) {
        st.final_jamo = j;
      } else {
        emit();
        st.initial = j;
      }
    } else if (auto c = combine_jong(st.final_jamo, j)) {
      st.final_jamo = *c;
    } else {
      emit();
      st.initial = j;
    }
    return;
  }
  // Vowel.
  if (st.initial == kEmpty) {
    if (st.medial == kEmpty) {
      st.medial = j;
    } else if (auto c = combine_jung(st.medial, j)) {
      st.medial = *c;
    } else {
      emit();
      st.medial = j;
    }
  } else if (st.medial == kEmpty) {
    st.medial = j;
  } else if (st.final_jamo == kEmpty) {
    if (auto c = combine_jung(st.medial, j)) {
      st.medial = *c;
    } else {
      emit();
      st.medial = j;
    }
  } else {
    char32_t stays, moves;
    if (split_final(st.final_jamo, stays, moves)) {
      st.final_jamo = stays;
    } else {
      moves = st.final_jamo;
      st.final_jamo = kEmpty;
    }
    emit();
    st.initial = moves;
    st.medial = j;
  }
}

}  // namespace

std::uint16_t token_id(char32_t c) {
  if (is_syllable(c)) return static_cast<std::uint16_t>(c - kSyllableFirst);
  if (is_compat_jamo(c)) return static_cast<std::uint16_t>(kFirstJamoId + (c - kJamoFirst));
  return kBoundaryId;
}

std::optional<char32_t> key_to_jamo(char32_t key) {
  if (key >= 'a' && key <= 'z') return kLower[key - 'a'];
  if (key >= 'A' && key <= 'Z') {
    switch (key) {
      case 'Q': return 0x3143;
      case 'W': return 0x3149;
      case 'E': return 0x3138;
      case 'R': return 0x3132;
      case 'T': return 0x3146;
      case 'O': return 0x3152;
      case 'P': return 0x3156;
      default: return kLower[key - 'A'];
    }
  }
  return std::nullopt;
}

std::optional<std::string_view> jamo_to_key(char32_t c) {
  if (!is_compat_jamo(c)) return std::nullopt;
  return kJamoKeys[c - kJamoFirst];
}

std::optional<char32_t> combine_jong(char32_t final_jamo, char32_t consonant) {
  for (const Pair& p : kCompoundFinal) {
    if (p.a == final_jamo && p.b == consonant) return p.c;
  }
  return std::nullopt;
}

std::optional<char32_t> combine_jung(char32_t a, char32_t b) {
  for (const Pair& p : kCompoundVowel) {
    if (p.a == a && p.b == b) return p.c;
  }
  return std::nullopt;
}

std::optional<std::uint32_t> jong_idx(char32_t c) {
  if (c < 0x3131 || c > 0x314E) return std::nullopt;
  const std::uint8_t i = kJongIdx[c - 0x3131];
  if (i == 0) return std::nullopt;
  return i;
}

std::optional<std::uint32_t> cho_idx(char32_t c) {
  if (c < 0x3131 || c > 0x314E) return std::nullopt;
  const std::int8_t i = kChoIdx[c - 0x3131];
  if (i < 0) return std::nullopt;
  return static_cast<std::uint32_t>(i);
}

char32_t syllable(char32_t initial, char32_t medial, char32_t final_jamo) {
  const std::uint32_t l = *cho_idx(initial);
  const std::uint32_t v = medial - 0x314F;
  std::uint32_t t = 0;
  if (final_jamo != kEmpty) t = *jong_idx(final_jamo);
  return kSyllableFirst + (l * 21 + v) * 28 + t;
}

Parts decompose(char32_t s) {
  const std::uint32_t i = s - kSyllableFirst;
  return Parts{kCho[i / 588], static_cast<char32_t>(0x314F + (i % 588) / 28), kJong[i % 28]};
}

void HBuf::push(char32_t c) {
  if (count >= kBufChars) return;
  // The text is sized for 3-byte characters; a wider one may not fit.
  char bytes[4];
  const std::size_t n = base::utf8::encode(c, bytes);
  if (len + n > kBufBytes) return;
  std::memcpy(text + len, bytes, n);
  len += n;
  last_len = n;
  ids[count] = token_id(c);
  ++count;
}

void flush(State& st, std::string& out, std::size_t& syllables, std::size_t& jamo) {
  bool is_syl;
  const char32_t c = emitted(st, is_syl);
  if (c != kEmpty) {
    base::utf8::append(out, c);
    if (is_syl) {
      ++syllables;
    } else {
      ++jamo;
    }
  }
  st = State{};
}

void flush_h(State& st, HBuf& buf) {
  bool is_syl;
  const char32_t c = emitted(st, is_syl);
  if (c != kEmpty) {
    buf.push(c);
    if (is_syl) ++buf.syllables;
  }
  st = State{};
}

Composed compose(std::string_view text) {
  Composed r;
  r.text.reserve(text.size() * 2);
  State st;
  auto emit = [&] { flush(st, r.text, r.syllables, r.jamo); };
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len;
    const char32_t c = base::utf8::decode(text, i, len);
    if (auto j = key_to_jamo(c)) {
      step(st, *j, emit);
    } else {
      emit();
      r.text.append(text.substr(i, len));
      ++r.others;
    }
    i += len;
  }
  r.open = !st.empty();
  emit();
  return r;
}

void compose_into(std::string_view keys, HBuf& buf) {
  buf.clear();
  State st;
  auto emit = [&] { flush_h(st, buf); };
  const std::size_t n = keys.size() < kBufChars ? keys.size() : kBufChars;
  for (std::size_t i = 0; i < n; ++i) {
    if (auto j = key_to_jamo(static_cast<unsigned char>(keys[i]))) step(st, *j, emit);
  }
  emit();
}

void push_hangul_keys(char32_t c, std::string& out) {
  if (is_syllable(c)) {
    const Parts p = decompose(c);
    out.append(*jamo_to_key(p.initial));
    out.append(*jamo_to_key(p.medial));
    if (p.final_jamo != kEmpty) out.append(*jamo_to_key(p.final_jamo));
  } else if (auto k = jamo_to_key(c)) {
    out.append(*k);
  } else {
    base::utf8::append(out, c);
  }
}

std::string hangul_to_keys(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len;
    const char32_t c = base::utf8::decode(text, i, len);
    if (is_syllable(c) || is_compat_jamo(c)) {
      push_hangul_keys(c, out);
    } else {
      out.append(text.substr(i, len));
    }
    i += len;
  }
  return out;
}

bool is_hangul_char(char32_t c) { return (c >= 0x3131 && c <= 0x318E) || is_syllable(c); }

bool has_hangul(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len;
    if (is_hangul_char(base::utf8::decode(s, i, len))) return true;
    i += len;
  }
  return false;
}

}  // namespace drovanel_core::hangul

#pragma once
// Korean 2-set layout on a US keyboard: keys to jamo, syllable composition,
// and Hangul back to keys.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace drovanel_core::hangul {

// Marks an empty jamo slot of the composer.
inline constexpr char32_t kEmpty = 0x110000;

inline constexpr char32_t kSyllableFirst = 0xAC00;
inline constexpr char32_t kSyllableLast = 0xD7A3;
inline constexpr char32_t kJamoFirst = 0x3131;
inline constexpr char32_t kJamoLast = 0x3163;

inline constexpr std::uint16_t kFirstJamoId = 11172;
inline constexpr std::uint16_t kBoundaryId = 11223;

inline constexpr std::size_t kBufChars = 64;
inline constexpr std::size_t kBufBytes = 192;

inline bool is_syllable(char32_t c) { return c >= kSyllableFirst && c <= kSyllableLast; }
inline bool is_compat_jamo(char32_t c) { return c >= kJamoFirst && c <= kJamoLast; }
inline bool is_consonant(char32_t c) { return c >= 0x3131 && c <= 0x314E; }
inline bool is_vowel(char32_t c) { return c >= 0x314F && c <= 0x3163; }

// Token id of a syllable or compatibility jamo; kBoundaryId for anything else.
std::uint16_t token_id(char32_t c);

// Jamo of one 2-set key, or none for anything but an ASCII letter.
std::optional<char32_t> key_to_jamo(char32_t key);

// Keys that type one compatibility jamo (U+3131..U+3163), or none.
std::optional<std::string_view> jamo_to_key(char32_t c);

// Compound final of final + consonant, or none.
std::optional<char32_t> combine_jong(char32_t final_jamo, char32_t consonant);

// Final index 1..27, or none.
std::optional<std::uint32_t> jong_idx(char32_t c);

// Initial index 0..18 of a compatibility consonant, or none.
std::optional<std::uint32_t> cho_idx(char32_t c);

// Compound vowel of two vowels, or none.
std::optional<char32_t> combine_jung(char32_t a, char32_t b);

// Syllable from initial, medial and final (final kEmpty for none).
char32_t syllable(char32_t initial, char32_t medial, char32_t final_jamo);

// Compatibility jamo of a syllable's parts; final is kEmpty when it has none.
struct Parts {
  char32_t initial;
  char32_t medial;
  char32_t final_jamo;
};
Parts decompose(char32_t syllable);

// Fixed composition buffer; never allocates.
struct HBuf {
  std::uint16_t ids[kBufChars];
  char text[kBufBytes];
  std::size_t len = 0;
  std::size_t count = 0;
  std::size_t syllables = 0;
  std::size_t last_len = 0;

  void push(char32_t c);
  void clear() { len = count = syllables = last_len = 0; }
  std::string_view str() const { return {text, len}; }
};

// The composition is at least one character, all of them whole syllables.
inline bool whole_syllables(const HBuf& b) { return b.count > 0 && b.syllables == b.count; }

struct Composed {
  std::string text;
  std::size_t syllables = 0;
  std::size_t jamo = 0;
  std::size_t others = 0;
  bool open = false;
};

// The composer's three slots.
struct State {
  char32_t initial = kEmpty;
  char32_t medial = kEmpty;
  char32_t final_jamo = kEmpty;

  bool empty() const { return initial == kEmpty && medial == kEmpty; }
};

// Emits what the state holds and empties it.
void flush(State& st, std::string& out, std::size_t& syllables, std::size_t& jamo);
void flush_h(State& st, HBuf& buf);

Composed compose(std::string_view text);
void compose_into(std::string_view keys, HBuf& buf);

std::string hangul_to_keys(std::string_view text);
void push_hangul_keys(char32_t c, std::string& out);

bool is_hangul_char(char32_t c);
// Some character of s is a syllable or a compatibility jamo.
bool has_hangul(std::string_view s);

}  // namespace drovanel_core::hangul

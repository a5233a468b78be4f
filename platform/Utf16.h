#pragma once
// Text client text is UTF-16; the session speaks UTF-8 and counts Unicode
// scalar values. These are the only places where the two meet.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace DrovanelPlatform::Utf16 {

inline bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Malformed UTF-8 becomes U+FFFD.
std::u16string fromUtf8(std::string_view text);
// A lone surrogate becomes U+FFFD, so the result is always valid UTF-8.
std::string toUtf8(std::u16string_view text);
// Scalar values; a lone surrogate counts as one.
std::size_t scalarCount(std::u16string_view text);
// The UTF-16 length of the last n scalars of text; none when it holds
// fewer than n.
std::optional<std::size_t> unitsOfLastScalars(std::u16string_view text, std::size_t n);
// text without a low surrogate at its start, the half of a pair that a cut
// at a fixed unit count can leave.
std::u16string_view withoutLeadingHalf(std::u16string_view text);

}  // namespace DrovanelPlatform::Utf16

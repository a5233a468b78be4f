#pragma once
// Caseless comparison of display names: Unicode simple case folding, then
// code point order. No locale is consulted.
#include <string_view>

namespace Drovanel {

// The simple case folding of one scalar; itself when it has none.
char32_t simpleFold(char32_t c);

// Negative, zero or positive as a sorts before, with or after b once both
// are folded; malformed UTF-8 reads as U+FFFD.
int compareFolded(std::string_view a, std::string_view b);

}  // namespace Drovanel

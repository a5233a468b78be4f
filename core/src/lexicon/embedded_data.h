#pragma once
// The built-in lexicon payload and word-pair map: read-only bytes linked into
// the library. Lex::embedded and lexicon::embedded_pairs read them.
#include <cstdint>
#include <span>

namespace drovanel_core::embedded {

std::span<const std::uint8_t> payload();
std::span<const std::uint8_t> pairs();

}  // namespace drovanel_core::embedded

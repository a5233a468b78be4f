#pragma once
// The language of a word or of the session, and the modes of text conversion.
#include <cstdint>

#include "decide/lang.h"

namespace drovanel_core::engine {

using decide::Lang;
using decide::lang_of;
using decide::other;

// The edit's code of a language: 0 English, 1 Korean.
inline constexpr std::uint8_t code(Lang l) { return static_cast<std::uint8_t>(l); }

// How convert_text reads each word.
enum class ConvertMode : std::uint8_t { AsTyped = 0, ToKorean = 1, ToEnglish = 2 };
// The mode of a code: 1 and 2 as above, anything else as typed.
inline constexpr ConvertMode convert_mode(std::uint8_t code) {
  return code == 1   ? ConvertMode::ToKorean
         : code == 2 ? ConvertMode::ToEnglish
                     : ConvertMode::AsTyped;
}

}  // namespace drovanel_core::engine

#pragma once
// The language of a word or of the session, and the modes of text conversion.
#include <cstdint>
#include <optional>

namespace drovanel_core::engine {

// The language of a word or of the session.
enum class Lang : std::uint8_t { English = 0, Korean = 1 };

inline constexpr Lang lang_of(bool korean) { return korean ? Lang::Korean : Lang::English; }
inline constexpr Lang other(Lang l) { return l == Lang::Korean ? Lang::English : Lang::Korean; }
// The decision's and the edit's code of a language: 0 English, 1 Korean, 2 none.
inline constexpr std::uint8_t code(Lang l) { return static_cast<std::uint8_t>(l); }
inline constexpr std::uint8_t code(std::optional<Lang> l) { return l ? code(*l) : 2; }

// How convert_text reads each word.
enum class ConvertMode : std::uint8_t { AsTyped = 0, ToKorean = 1, ToEnglish = 2 };
// The mode of a code: 1 and 2 as above, anything else as typed.
inline constexpr ConvertMode convert_mode(std::uint8_t code) {
  return code == 1   ? ConvertMode::ToKorean
         : code == 2 ? ConvertMode::ToEnglish
                     : ConvertMode::AsTyped;
}

}  // namespace drovanel_core::engine

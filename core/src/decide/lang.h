#pragma once
// The language of a word or of the session, and a decision's lean toward one.
#include <cstdint>
#include <optional>

namespace drovanel_core::decide {

// The language of a word or of the session.
enum class Lang : std::uint8_t { English = 0, Korean = 1 };

inline constexpr Lang lang_of(bool korean) { return korean ? Lang::Korean : Lang::English; }
inline constexpr Lang other(Lang l) { return l == Lang::Korean ? Lang::English : Lang::Korean; }

// Leaning a decision toward a language: amount nats are added to the cost of
// the other language. With no language (toward empty) nothing is added.
struct Lean {
  std::optional<Lang> toward;
  float amount = 0.0f;
};

}  // namespace drovanel_core::decide

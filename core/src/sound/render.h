#pragma once
// One finished key sound from a recipe: the synthesis itself, the levelling
// of each mode to its loudness target, and the seed of each variant.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "sound/recipe.h"

namespace drovanel_core::sound {

// The seed of the render whose loudness sets a mode's gain.
inline constexpr std::uint64_t kReferenceSeed = 6840335614489260045ULL;
inline constexpr std::size_t kMinFrames = 1323;
inline constexpr std::size_t kMaxFrames = 17640;
// The kind bytes of the C interface and the mixer's rows.
inline constexpr std::uint8_t kKindPress = 0;
inline constexpr std::uint8_t kKindWide = 1;
inline constexpr std::uint8_t kKindRelease = 2;

// The samples of one sound at 64-bit precision, neither levelled nor
// clipped. With reference set, the variant's pitch and level jitter are off.
std::vector<double> render_raw(const Recipe& recipe, Mode mode, std::uint64_t seed,
                               const Tune& tune, const Material& material, bool reference);

// The finished sound of a kind byte (1 wide, 2 release, anything else a
// press); empty when the recipe or the tuning has no release sound.
std::vector<float> render(const Recipe& recipe, std::uint8_t kind, std::uint64_t seed,
                          const Tune& tune, const Material& material);

// render from texts; the material defaults to "abs". Nothing when the recipe
// text is not a JSON object.
std::optional<std::vector<float>> render_json(std::string_view recipe, std::uint8_t kind,
                                              std::uint64_t variant,
                                              std::optional<std::string_view> tuning,
                                              std::optional<std::string_view> material);

// The seed of one variant: the recipe text byte for byte, the material name,
// the variant number and the kind.
std::uint64_t seed(std::string_view recipe, std::string_view material, std::uint64_t variant,
                   std::uint8_t kind);

}  // namespace drovanel_core::sound

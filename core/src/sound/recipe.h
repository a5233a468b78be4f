#pragma once
// Key-sound recipes and the inputs that shape every render: the recipe
// itself, the Shape of a mode, the user's tuning and the key material.
// Out-of-range values are clamped and wrong types fall back to defaults while
// reading; only text that is not JSON, or a root that is not an object, fails.
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "drovanel/base/result.h"

namespace drovanel_core::base::json {
class J;
}

namespace drovanel_core::sound {

namespace json = base::json;
using base::Result;

// Key press, wide key (space, enter, ...) and key release.
enum class Mode : std::uint8_t { press, wide, release };

// The bit of a mode in a layer's roles mask.
constexpr std::uint8_t role_bit(Mode mode) {
  switch (mode) {
    case Mode::press: return 1;
    case Mode::wide: return 2;
    case Mode::release: return 4;
  }
  return 0;
}

inline constexpr std::uint8_t kAllRoles = 7;
// Layers beyond these are not read; voices beyond the budget are dropped.
inline constexpr std::size_t kMaxLayers = 24;
inline constexpr std::size_t kMaxPartials = 8;
inline constexpr int kVoiceBudget = 64;
inline constexpr int kClassicVoices = 5;

// Factors that re-scale a render in one mode; all 1 on presses.
struct Shape {
  double pitch = 1;
  double decay = 1;
  double gain = 1;
  double body = 1;
  double noise = 1;
  double noise_tone = 1;
  double click = 1;
  double click_tone = 1;
  double ring = 1;
  double bottom = 1;
  double rattle = 1;

  static constexpr Shape wide_defaults() {
    return {0.68, 1.35, 1.12, 1.1, 1.1, 0.8, 0.7, 1.0, 1.0, 1.0, 0.5};
  }
  static constexpr Shape release_defaults() {
    return {1.6, 0.45, 1.0, 0.35, 0.6, 1.3, 0.9, 1.15, 0.5, 0.0, 0.0};
  }

  // No value: the defaults as they are. Otherwise each factor by the number
  // rule with its default, clamped to its range.
  static Shape parse(const json::J* value, const Shape& defaults);

  bool operator==(const Shape&) const = default;
};

// The built-in key voice: pitched body with ring and thud, noise puff, click.
struct Classic {
  double body = 200;
  double decay = 0.05;
  double level = 0.8;
  double noise = 0.5;
  double noise_len = 0.006;
  double noise_tone = 2000;
  double click = 0.1;
  double click_tone = 3500;
  double ring = 0;
  double ring_ratio = 3.17;
  double chirp = 0;
  double bottom = 0;  // ms
  double bottom_level = 0;

  bool operator==(const Classic&) const = default;
};

// The filters run over the finished sound; a value of 0 is off.
struct Post {
  double highpass = 0;
  double lowpass = 0;
  double case_freq = 0;
  double case_q = 0;
  double case_mix = 0;
  double drive = 0;

  bool operator==(const Post&) const = default;
};

// Which tuning, material and Shape factors scale a layer's level.
enum class Part : std::uint8_t { body, noise, click, ring, bottom, rattle };

// A multiple of the gliding fundamental.
struct Partial {
  double ratio = 1;
  double gain = 0.5;
  double decay = 1;  // multiple of the layer's decay

  bool operator==(const Partial&) const = default;
};

struct ToneLayer {
  double freq = 200;
  std::vector<Partial> partials;
  double attack = 0.0012;
  double decay = 0.05;
  double glide = 0;
  double glide_time = 0.03;

  bool operator==(const ToneLayer&) const = default;
};

enum class NoiseFilter : std::uint8_t { low, high, band };

struct NoiseLayer {
  NoiseFilter filter = NoiseFilter::band;
  double tone = 2000;
  double q = 0.7;
  double attack = 0.0003;
  double len = 0;  // hold at full level
  double decay = 0.004;

  bool operator==(const NoiseLayer&) const = default;
};

struct ClickLayer {
  double freq = 4000;
  double len = 0.004;
  double decay = 0.0009;

  bool operator==(const ClickLayer&) const = default;
};

struct BurstLayer {
  double tone = 3000;
  double q = 0.7;
  int count = 3;
  double spacing = 0.004;
  double decay = 0.002;

  bool operator==(const BurstLayer&) const = default;
};

using Voice = std::variant<ToneLayer, NoiseLayer, ClickLayer, BurstLayer>;

// One free voice of a recipe.
struct Layer {
  Voice voice;
  std::uint8_t roles = kAllRoles;  // role_bit of each mode it sounds in
  bool shaped = true;              // takes the mode's Shape factors
  Part part = Part::body;
  double level = 0.5;
  double delay = 0;
  double jitter = 0;  // largest random extra start delay

  bool sounds_in(Mode mode) const { return (roles & role_bit(mode)) != 0; }
  // The voices it costs in the recipe's budget.
  int voice_count() const;

  bool operator==(const Layer&) const = default;
};

enum class RecipeError : std::uint8_t { not_json, not_object };

struct Recipe {
  std::optional<Classic> classic;
  std::vector<Layer> layers;
  Post post;
  double release = 0.4;  // level of the release sound; 0 = none
  Shape wide = Shape::wide_defaults();
  Shape release_shape = Shape::release_defaults();
  double gain = 0.55;
  double length = 0;  // fixed length in seconds; 0 = from the voices
  int min_synth = 1;  // carried, not consulted by rendering

  // The Shape of a mode: all 1 on presses.
  Shape shape(Mode mode) const;

  static Result<Recipe, RecipeError> parse(std::string_view text);
  static Result<Recipe, RecipeError> from_json(const json::J& value);

  bool operator==(const Recipe&) const = default;
};

// The user's tuning.
struct Tune {
  double pitch = 1;
  double decay = 1;
  double click = 1;
  double noise = 1;
  double bottom = 1;
  double ring = 1;
  double variety = 1;
  double stereo = 1;  // carried, not consulted by rendering
  bool release = true;
  bool wide = true;

  // Never fails: text that is not a JSON object gives the defaults.
  static Tune parse(std::string_view text);

  bool operator==(const Tune&) const = default;
};

// Factors of the key material; unknown names are neutral.
struct Material {
  double pitch = 1;
  double decay = 1;
  double noise = 1;
  double click = 1;
  double ring = 1;

  static Material named(std::string_view name);

  bool operator==(const Material&) const = default;
};

}  // namespace drovanel_core::sound

#pragma once
// The free voices of a recipe, rendered into the buffer of one key sound, and
// the time each of them needs, which sets the sound's length.
#include <cstdint>
#include <span>

#include "sound/recipe.h"

namespace drovanel_core::sound {

// Everything one render hands to its layers.
struct RenderContext {
  std::span<double> buffer;  // the layers add into it
  std::uint64_t seed = 0;
  Mode mode = Mode::press;
  Shape shape;              // the mode's Shape
  double variety = 1;       // the tuning's, unchanged
  double pitch_jitter = 1;  // of this variant
  double pitch = 1;         // material x tuning
  double decay = 1;         // material x tuning
  double noise = 1;         // material x tuning
  double click = 1;         // material x tuning
  double ring = 1;          // material x tuning
  double bottom = 1;        // the tuning's
  double tune_decay = 1;    // the tuning's alone
};

// Sets the context's factors from the material and the tuning: variety,
// bottom and tune_decay the tuning's, the others their product.
void set_factors(RenderContext& ctx, const Material& material, const Tune& tune);

// Adds every layer that sounds in the context's mode. The sounding layers
// are numbered in recipe order; the number picks each one's random stream.
// A tone sounds at most kMaxPartials partials, as many as a recipe reads.
void render_layers(const RenderContext& ctx, std::span<const Layer> layers);

// Seconds from a layer's start until it has died away.
double end_time(const Layer& layer, const RenderContext& ctx);

// Seconds of sound a layer asks for: its latest start, its end time and a
// short margin.
double need(const Layer& layer, const RenderContext& ctx);

}  // namespace drovanel_core::sound

// Renders arbitrary bytes as a key sound: byte 0 is the kind, byte 1 the
// variant, and the rest splits at NUL bytes into the recipe, the tuning and
// the material name (a missing part is absent). Every sound must be empty or
// 1323..17640 frames of finite samples below 0.89.
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
#define FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
#endif

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "sound/render.h"

namespace {

namespace sound = drovanel_core::sound;

// The next NUL-separated part of text, or nothing when text is used up.
std::optional<std::string_view> next_part(std::string_view& text, bool& more) {
  if (!more) return std::nullopt;
  std::size_t nul = text.find('\0');
  std::string_view part = text.substr(0, nul);
  more = nul != std::string_view::npos;
  text = more ? text.substr(nul + 1) : std::string_view();
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::uint8_t kind = data[0];
  std::uint8_t variant = data[1];
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  bool more = true;
  std::string_view recipe = *next_part(rest, more);
  std::optional<std::string_view> tuning = next_part(rest, more);
  std::optional<std::string_view> material = next_part(rest, more);

  auto samples = sound::render_json(recipe, kind, variant, tuning, material);
  if (!samples) return 0;
  std::size_t n = samples->size();
  if (n == 0 && kind != sound::kKindRelease) std::abort();
  if (n != 0 && (n < sound::kMinFrames || n > sound::kMaxFrames)) std::abort();
  // Compared as doubles: the float nearest 0.89 lies below it, and a soft
  // clip driven far into its knee rounds to that float.
  for (float x : *samples) {
    if (!std::isfinite(x) || !(std::fabs(static_cast<double>(x)) < 0.89)) std::abort();
  }
  return 0;
}

#pragma once
// The glass dressing: the platform's glass material where the system has it,
// a drawn look elsewhere. Linux has no glass material, so the system version
// provider answers none and the drawn looks are used; where glass would be
// drawn, a plain stand-in (the shape filled at half alpha) takes its place.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/View.h"
#include "design/Tokens.h"

namespace Drovanel {

using DrovanelUI::Shape;
using DrovanelUI::View;

class DVGlass {
 public:
  DVGlass() = delete;
  using VersionProvider = std::function<std::optional<std::string>()>;

  // Whether "DROV_NO_GLASS" was in the environment (any value, empty too) at
  // the first access of either member; read once per process.
  static bool disabled();
  static void setDisabled(bool disabled);
  // Not disabled and the system is at 26.0.0 or later; read on every call.
  static bool available();

  // The running system's version ("26.0.0"), none on Linux. Tests replace it.
  static void setVersionProvider(VersionProvider provider);
  static std::optional<std::string> systemVersion();

  // The rules behind the two members.
  static bool disabledBy(const char* environmentValue) { return environmentValue != nullptr; }
  static bool availableFor(bool disabled, const std::optional<std::string>& version);
};

class RenderMode {
 public:
  RenderMode() = delete;
  // Views are being rendered off screen; the scroller reads it.
  static inline bool offscreen = false;
};

// Glass in shape, or what fallback makes of the undecorated view.
View dvGlassOr(const View& view, Shape shape, std::optional<Color> tint, bool interactive,
               const std::function<View(View)>& fallback);
inline View dvGlassOr(const View& view, Shape shape, std::optional<Color> tint,
                      const std::function<View(View)>& fallback) {
  return dvGlassOr(view, shape, std::move(tint), false, fallback);
}
// The view inside a glass-effect container; the view unchanged without glass.
View dvGlassContainer(const View& view, double spacing = 10);

}  // namespace Drovanel

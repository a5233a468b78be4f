#include "controls/Glass.h"

#include <charconv>
#include <cstdlib>
#include <mutex>

namespace Drovanel {
namespace {

struct GlassState {
  std::once_flag once;
  bool disabled = false;
  DVGlass::VersionProvider version = [] { return std::optional<std::string>(); };
};

GlassState& glass() {
  static GlassState s;
  std::call_once(s.once, [] { s.disabled = DVGlass::disabledBy(std::getenv("DROV_NO_GLASS")); });
  return s;
}

// The leading number of s, advancing s past it and one '.'; none when s does
// not start with a digit.
std::optional<int> component(std::string_view& s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end == s.data()) return std::nullopt;
  s.remove_prefix(std::size_t(end - s.data()));
  if (!s.empty() && s.front() == '.') s.remove_prefix(1);
  return v;
}

Color halfAlpha(const Color& c) {
  DrovanelUI::Rgba light = c.resolve(DrovanelUI::Appearance::light);
  DrovanelUI::Rgba dark = c.resolve(DrovanelUI::Appearance::dark);
  light.alpha *= 0.5;
  dark.alpha *= 0.5;
  return Color(light, dark);
}

}  // namespace

bool DVGlass::disabled() { return glass().disabled; }
void DVGlass::setDisabled(bool disabled) { glass().disabled = disabled; }
bool DVGlass::available() { return availableFor(disabled(), systemVersion()); }

void DVGlass::setVersionProvider(VersionProvider provider) {
  glass().version = provider ? std::move(provider) : [] { return std::optional<std::string>(); };
}

std::optional<std::string> DVGlass::systemVersion() { return glass().version(); }

bool DVGlass::availableFor(bool disabled, const std::optional<std::string>& version) {
  if (disabled || !version) return false;
  std::string_view s = *version;
  const std::optional<int> major = component(s);
  return major && *major >= 26;
}

View dvGlassOr(const View& view, Shape shape, std::optional<Color> tint, bool interactive,
               const std::function<View(View)>& fallback) {
  (void)interactive;  // the stand-in does not react to the pointer
  if (!DVGlass::available()) return fallback(view);
  return view.background(DrovanelUI::fill(shape, halfAlpha(tint.value_or(Color::white()))));
}

View dvGlassContainer(const View& view, double spacing) {
  (void)spacing;  // the stand-in has no container to merge shapes in
  return view;
}

}  // namespace Drovanel

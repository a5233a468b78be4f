#include "controls/Selection.h"

#include "controls/Glass.h"
#include "design/Tokens.h"

namespace Drovanel {

using DrovanelUI::Alignment;
using DrovanelUI::ButtonOptions;
using DrovanelUI::CornerStyle;
using DrovanelUI::EdgeInsets;
using DrovanelUI::FrameLimits;
using DrovanelUI::Shape;
using DrovanelUI::VerticalAlignment;
namespace Trait = DrovanelUI::AccessibilityTrait;

namespace {

const Shape capsule = Shape::capsule(CornerStyle::continuous);

std::string identityOf(const char* kind, std::size_t hash) {
  return std::string(kind) + "-" + std::to_string(hash);
}

// The pill's dressing: the indigo capsule with its glow when chosen, glass or
// the track otherwise.
View pillFill(const View& content, bool on) {
  if (on) {
    return content.background(
        DrovanelUI::fill(capsule, K3::indigoFill()).shadow(K3::glow(), 8, 0, 4));
  }
  if (DVGlass::available()) {
    return dvGlassOr(content, capsule, std::nullopt, true, [](View v) { return v; });
  }
  return content.background(DrovanelUI::fill(capsule, K3::track()));
}

}  // namespace

namespace selection {

View pill(const std::string& title, bool selected, double height, std::function<void()> action,
          std::size_t identity) {
  const View label = DrovanelUI::text(title)
                         .font(K3::font(14, selected ? "SemiBold" : "Medium"))
                         .foreground(selected ? Color::white() : K3::ink2())
                         .frame(FrameLimits{.maxWidth = DrovanelUI::infinity})
                         .frame(std::nullopt, height);
  return DrovanelUI::button(pillFill(label, selected), std::move(action),
                            ButtonOptions{.hitShape = capsule})
      .accessibilityLabel(title)
      .accessibilityTraits(selected ? Trait::selected : 0)
      .id(identityOf("pill", identity));
}

View miniSegment(const std::string& title, bool selected, std::function<void()> action,
                 std::size_t identity) {
  const View label =
      DrovanelUI::text(title)
          .font(K3::font(12.5, selected ? "SemiBold" : "Medium"))
          .foreground(selected ? K3::ink() : K3::ink2())
          .padding(EdgeInsets::horizontal(10))
          .frame(std::nullopt, 26)
          .background(DrovanelUI::fill(capsule, selected ? K3::raised() : Color::clear())
                          .shadow(selected ? K3::shade(0.12) : Color::clear(), 3, 0, 1));
  return DrovanelUI::button(label, std::move(action), ButtonOptions{.hitShape = capsule})
      .id(identityOf("segment", identity));
}

View pillRow(std::vector<View> pills) {
  return dvGlassContainer(DrovanelUI::hStack(std::move(pills), 8, VerticalAlignment::center), 8);
}

View miniRow(std::vector<View> segments) {
  return dvGlassOr(DrovanelUI::hStack(std::move(segments), 2, VerticalAlignment::center).padding(3),
                   capsule, std::nullopt, false,
                   [](View v) { return v.background(DrovanelUI::fill(capsule, K3::track())); });
}

std::function<void()> animated(DrovanelUI::ViewHost& host, double response, double dampingFraction,
                               std::function<void()> write) {
  DrovanelUI::ViewHost* h = &host;
  return [h, response, dampingFraction, write = std::move(write)] {
    h->withAnimation(DrovanelUI::Animation::spring(response, dampingFraction), write);
  };
}

}  // namespace selection

View SoftToggle::body(BuildContext& ctx) const {
  const bool on = isOn.get();
  const View track =
      on ? DrovanelUI::fill(capsule, K3::indigoFill()) : DrovanelUI::fill(capsule, K3::muted());
  const View knob = DrovanelUI::fill(Shape::circle(), Color::white())
                        .shadow(K3::shade(0.22), 2.5, 0, 1.5)
                        .padding(2.5)
                        .frame(26, 26);
  const View label =
      DrovanelUI::zStack({track, knob}, on ? Alignment::trailing() : Alignment::leading())
          .frame(44, 26);
  Binding<bool> target = isOn;
  return DrovanelUI::button(
             label,
             selection::animated(ctx.host(), 0.3, 0.75, [target] { target.set(!target.get()); }),
             ButtonOptions{.hitShape = capsule})
      .accessibilityValue(on ? "켬" : "끔")
      .accessibilityTraits(Trait::button);
}

}  // namespace Drovanel

#include "controls/Buttons.h"

#include "controls/Glass.h"
#include "design/Tokens.h"

namespace Drovanel {

using DrovanelUI::Alignment;
using DrovanelUI::ButtonOptions;
using DrovanelUI::CornerStyle;
using DrovanelUI::EdgeInsets;
using DrovanelUI::FrameLimits;
using DrovanelUI::HorizontalAlignment;
using DrovanelUI::Shape;
using DrovanelUI::VerticalAlignment;

namespace {

const Shape capsule = Shape::capsule(CornerStyle::continuous);

// White or indigo text in a 46-high capsule as wide as offered.
View wideButton(const View& content, const View& fill, std::function<void()> action,
                DrovanelUI::KeyboardShortcut shortcut = DrovanelUI::KeyboardShortcut::none) {
  const View label = content.frame(FrameLimits{.maxWidth = DrovanelUI::infinity})
                         .frame(std::nullopt, 46)
                         .background(fill);
  return DrovanelUI::button(label, std::move(action),
                            ButtonOptions{.shortcut = shortcut, .hitShape = capsule});
}

}  // namespace

View CircleButton::body() const {
  const View label = Icon(icon, 0.44 * size, K3::ink()).body().frame(size, size);
  const View dressed = dvGlassOr(label, Shape::circle(), std::nullopt, true, [](View v) {
    return v.background(
        DrovanelUI::zStack({DrovanelUI::fill(Shape::circle(), K3::card()),
                            DrovanelUI::strokeBorder(Shape::circle(), K3::hairline(), 0.5)})
            .shadow(K3::shade(0.08), 10, 0, 4));
  });
  return DrovanelUI::button(
      dressed, action ? action : [] {},
      ButtonOptions{.enabled = enabled, .help = help, .hitShape = Shape::circle()});
}

View PrimaryButton::body() const {
  std::vector<View> parts;
  if (icon) parts.push_back(Icon(*icon, 17, Color::white()));
  parts.push_back(DrovanelUI::text(title).font(K3::font(16, "SemiBold")));
  return wideButton(
      DrovanelUI::hStack(std::move(parts), 8, VerticalAlignment::center).foreground(Color::white()),
      DrovanelUI::fill(capsule, K3::indigoFill()).shadow(K3::glow(), 12, 0, 5), action, shortcut);
}

View SoftButton::body() const {
  return wideButton(DrovanelUI::text(title).font(K3::font(16, "SemiBold")).foreground(K3::indigo()),
                    DrovanelUI::fill(capsule, K3::indigoSoft()), action, shortcut);
}

View KbdChip::body() const {
  const Shape cap = Shape::roundedRectangle(7, CornerStyle::continuous);
  return DrovanelUI::text(text)
      .font(K3::font(12.5, "SemiBold"))
      .foreground(K3::ink2())
      .padding(EdgeInsets::horizontal(9))
      .frame(std::nullopt, 24)
      .background(DrovanelUI::zStack({DrovanelUI::fill(cap, K3::track()),
                                      DrovanelUI::strokeBorder(cap, K3::hairline(), 0.5)})
                      .shadow(K3::shade(0.1), 0, 0, 1));
}

View ProgressDots::body() const {
  std::vector<View> dots;
  for (int i = 0; i < count; ++i) {
    const bool current = i == index;
    dots.push_back(current ? DrovanelUI::fill(capsule, K3::indigoFill()).frame(18, 7)
                           : DrovanelUI::fill(capsule, K3::muted()).frame(7, 7));
  }
  return DrovanelUI::hStack(std::move(dots), 8, VerticalAlignment::center);
}

View Scroller::body(BuildContext& ctx, const std::string& key) const {
  const View stack =
      DrovanelUI::vStack({content ? content() : View()}, 0, HorizontalAlignment::center);
  if (!RenderMode::offscreen) return ctx.scrollView(key, stack);
  return stack.fixedSize(false, true)
      .frame(std::nullopt, 10, Alignment::top())
      .frame(FrameLimits{.maxHeight = DrovanelUI::infinity, .alignment = Alignment::top()})
      .clipped();
}

}  // namespace Drovanel

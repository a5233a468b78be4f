#include "controls/Cards.h"

namespace Drovanel {

using DrovanelUI::Alignment;
using DrovanelUI::CornerStyle;
using DrovanelUI::EdgeInsets;
using DrovanelUI::FrameLimits;
using DrovanelUI::Gradient;
using DrovanelUI::HorizontalAlignment;
using DrovanelUI::Shape;
using DrovanelUI::UnitPoint;
using DrovanelUI::VerticalAlignment;

View card(const View& view, double radius) {
  const Shape panel = Shape::roundedRectangle(radius, CornerStyle::continuous);
  // The rim fades from the top edge to clear at the vertical centre and
  // stays clear below it.
  const LinearGradient rim{Gradient{{{K3::rim(), 0}, {Color::clear(), 1}}}, UnitPoint::top(),
                           UnitPoint::center()};
  const View surface = DrovanelUI::zStack({DrovanelUI::fill(panel, K3::card()),
                                           DrovanelUI::strokeBorder(panel, rim, 0.75)})
                           .shadow(K3::shade(0.05), 1, 0, 1)
                           .shadow(K3::shade(0.07), 18, 0, 8);
  return view.background(surface);
}

View GroupTitle::body() const {
  return DrovanelUI::text(text)
      .font(K3::font(13, "SemiBold"))
      .foreground(K3::ink2())
      .padding(EdgeInsets{0, 6, 0, 0});
}

View CardGroup::body() const {
  std::vector<View> children;
  if (title) children.push_back(GroupTitle{*title});
  children.push_back(card(DrovanelUI::vStack({content ? content() : View()})));
  return DrovanelUI::vStack(std::move(children), 8, HorizontalAlignment::leading);
}

View SettingRow::body() const {
  const View iconTile =
      Icon(icon, 16, tint)
          .body()
          .frame(32, 32)
          .background(DrovanelUI::fill(Shape::roundedRectangle(10, CornerStyle::continuous), tile));
  std::vector<View> lines{
      DrovanelUI::text(title).font(K3::font(15, "Medium")).foreground(K3::ink()).lineLimit(1)};
  if (subtitle) {
    lines.push_back(DrovanelUI::text(*subtitle)
                        .font(K3::font(12, "Regular"))
                        .foreground(K3::ink2())
                        .lineLimit(1));
  }
  return DrovanelUI::hStack(
             {iconTile, DrovanelUI::vStack(std::move(lines), 2, HorizontalAlignment::leading),
              DrovanelUI::spacer(8), trailing ? trailing() : View()},
             12, VerticalAlignment::center)
      .padding(EdgeInsets::horizontal(14))
      .frame(FrameLimits{.minHeight = 56})
      .contentShape(Shape::rectangle());
}

View RowDivider::body() const {
  return DrovanelUI::fill(Shape::rectangle(), K3::hairline())
      .frame(std::nullopt, 0.5)
      .padding(EdgeInsets{0, inset, 0, 0});
}

View Chevron::body() const {
  std::vector<View> parts;
  if (value) {
    parts.push_back(DrovanelUI::text(*value)
                        .font(K3::font(14, "Regular"))
                        .foreground(K3::ink2())
                        .monospacedDigit());
  }
  parts.push_back(Icon(Lucide::chevronRight, 15, K3::ink3()));
  return DrovanelUI::hStack(std::move(parts), 4, VerticalAlignment::center);
}

}  // namespace Drovanel

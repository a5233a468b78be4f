#include "SettingsHeader.h"

#include "controls/Cards.h"
#include "controls/Glass.h"
#include "design/Brand.h"
#include "design/Tokens.h"

namespace Drovanel {

using DrovanelUI::CornerStyle;
using DrovanelUI::EdgeInsets;
using DrovanelUI::FrameLimits;
using DrovanelUI::HorizontalAlignment;
using DrovanelUI::Shape;
using DrovanelUI::VerticalAlignment;
using DrovanelUI::View;

View StatusChip::body() const {
  const Shape capsule = Shape::capsule(CornerStyle::continuous);
  const std::string letter = !on ? "쉼" : korean ? "가" : "A";
  const View content =
      DrovanelUI::hStack({DrovanelUI::fill(Shape::circle(), on ? DrovanelUI::Paint(K3::indigoFill())
                                                               : DrovanelUI::Paint(K3::ring()))
                              .frame(7, 7),
                          DrovanelUI::text(letter)
                              .font(K3::font(13, "SemiBold"))
                              .foreground(on ? K3::indigo() : K3::ink2())},
                         6, VerticalAlignment::center)
          .padding(EdgeInsets::horizontal(11))
          .frame(std::nullopt, 28);
  return dvGlassOr(content, capsule, std::nullopt, false,
                   [capsule](View v) {
                     return v.background(
                         DrovanelUI::fill(capsule, K3::card()).shadow(K3::shade(0.08), 6, 0, 2));
                   })
      .accessibilityCombined()
      .accessibilityLabel(on ? "켜짐" : "쉬는 중");
}

View SettingsHeader::body(DrovanelUI::BuildContext& ctx) const {
  ctx.observe(model);
  const DrovanelKit::StatsSummary summary(model.stats());
  const View brand =
      DrovanelUI::hStack({View(BrandMark()).frame(46, 39),
                          DrovanelUI::text("드로").font(K3::font(21, "Bold")).foreground(K3::ink()),
                          DrovanelUI::spacer(), StatusChip{model.running(), model.korean()}},
                         6, VerticalAlignment::center);
  const View count =
      DrovanelUI::hStack(
          {DrovanelUI::text(DrovanelKit::StatsSummary::compact(summary.saved))
               .font(K3::font(54, "Black"))
               .monospacedDigit()
               .foreground(K3::numberGradient())
               .lineLimit(1)
               .minimumScaleFactor(0.5),
           DrovanelUI::text("아낀 한/영 키").font(K3::font(17, "SemiBold")).foreground(K3::ink()),
           DrovanelUI::spacer(0)},
          10, VerticalAlignment::firstTextBaseline)
          .accessibilityCombined();
  return DrovanelUI::vStack({brand, count}, 10, HorizontalAlignment::leading);
}

View StatStrip::cell(const std::string& value, const std::string& label, bool accent) {
  return DrovanelUI::vStack(
             {DrovanelUI::text(value)
                  .font(K3::font(19, "Bold"))
                  .monospacedDigit()
                  .foreground(accent ? DrovanelUI::Paint(K3::numberGradient())
                                     : DrovanelUI::Paint(K3::ink())),
              DrovanelUI::text(label).font(K3::font(12.5, "Regular")).foreground(K3::ink2())},
             4, HorizontalAlignment::center)
      .frame(FrameLimits{.maxWidth = DrovanelUI::infinity})
      .accessibilityCombined();
}

View StatStrip::body() const {
  const View divider = DrovanelUI::fill(Shape::rectangle(), K3::hairline()).frame(1, 34);
  const View strip = DrovanelUI::hStack({cell(s.timeText, "시간 절약", true), divider,
                                         cell(s.accuracyText, "정확도"), divider,
                                         cell(std::to_string(s.learned), "배운 말")},
                                        0, VerticalAlignment::center)
                         .frame(std::nullopt, 76);
  return dvGlassOr(strip, Shape::roundedRectangle(22, CornerStyle::continuous), std::nullopt, false,
                   [](View v) { return card(v, 22); });
}

}  // namespace Drovanel

#include "menu/MenuHeader.h"

#include "StatsSummary.h"
#include "design/Brand.h"
#include "design/Tokens.h"

namespace Drovanel {

using DrovanelUI::EdgeInsets;
using DrovanelUI::Shape;
using DrovanelUI::View;

MenuHeader::Texts MenuHeader::texts() const {
  return {DrovanelKit::StatsSummary::compact(count), "아낀 한/영 키",
          !on      ? "쉼"
          : korean ? "가"
                   : "A"};
}

View MenuHeader::body() const {
  const Texts t = texts();
  const View number = DrovanelUI::text(t.count)
                          .font(faceFont("Pretendard-Black", 24))
                          .monospacedDigit()
                          .foreground(K3::numberGradient());
  const View caption = DrovanelUI::text(t.caption)
                           .font(faceFont("Pretendard-SemiBold", 12.5))
                           .foreground(K3::ink2());
  const View chip = DrovanelUI::text(t.chip)
                        .font(faceFont("Pretendard-Bold", 13))
                        .foreground(on ? K3::indigo() : K3::ink2())
                        .frame(28, 24)
                        .background(DrovanelUI::fill(
                            Shape::roundedRectangle(7, DrovanelUI::CornerStyle::continuous),
                            on ? K3::indigoSoft() : K3::track()))
                        .id("chip");
  return DrovanelUI::hStack({BrandMark(Brand::MarkStyle::full).body().frame(34, 29).id("mark"),
                             DrovanelUI::hStack({number.id("count"), caption.id("caption")}, 6,
                                                DrovanelUI::VerticalAlignment::firstTextBaseline),
                             DrovanelUI::spacer(4), chip},
                            8, DrovanelUI::VerticalAlignment::center)
      .padding(EdgeInsets::horizontal(14))
      .padding(EdgeInsets::vertical(8));
}

}  // namespace Drovanel

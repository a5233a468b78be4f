/*
 * Builds two sample scenes, a settings window and a single card, out of small functions that
 * return views. Rows, toggles and counts are nested into cards, and the scenes add padding, size
 * and background. States such as on or selected are fixed by arguments and indices, so a scene
 * comes out the same on each call.
 */
#include "testing/SampleScenes.h"

#include <algorithm>
#include <string>
#include <vector>

namespace DrovanelUI {

namespace {

// The first value is for the light appearance, the second for the dark; two further numbers are
// their opacities.
const Color ink = Color::dynamic(0x15181F, 0xEEF1F7);
const Color ink2 = Color::dynamic(0x6A7080, 0xA3ABBE);
const Color indigo = Color::dynamic(0x3D5AFE, 0x6F88FF);
const Color indigoSoft = Color::dynamic(0x3D5AFE, 0x5C78FF, 0.1, 0.18);
const Color cardColor = Color::dynamic(0xFFFFFF, 0x1A2034);
const Color hairline = Color::dynamic(0x15181F, 0xFFFFFF, 0.07, 0.08);
const Color muted = Color::dynamic(0xDCE0E8, 0x3A4259);

Color shade(double a) {
  // The dark opacity is four times the light one, up to 0.7: 0.05 gives 0.2, while 0.22 would give
  // 0.88 and is capped.
  return Color(Rgba::hex(0x1B2550, a), Rgba::hex(0x000000, std::min(4 * a, 0.7)));
}

LinearGradient numberGradient() {
  return {Gradient::evenly({Color::dynamic(0x5470FF, 0x8DA0FF), Color::dynamic(0x2E49F0, 0x6B84FF),
                            Color::dynamic(0x2238D6, 0x4E6BFF)}),
          UnitPoint::topTrailing(), UnitPoint::bottomLeading()};
}

LinearGradient indigoFill() {
  return {Gradient::evenly({Color::dynamic(0x5A75FF, 0x6680FF), Color::dynamic(0x3D5AFE, 0x4A66FF),
                            Color::dynamic(0x3150F2, 0x3A56EE)}),
          UnitPoint::top(), UnitPoint::bottom()};
}

View card(View content) {
  const Shape s = Shape::roundedRectangle(22, CornerStyle::continuous);
  // The shadows belong to the background, so they follow the card's outline and not its content.
  // The border fades to clear at the middle, leaving the lower half without a highlight.
  return content.background(
      fill(s, cardColor)
          .overlay(strokeBorder(
              s,
              LinearGradient{
                  Gradient::evenly({Color::dynamic(0xFFFFFF, 0xFFFFFF, 0.8, 0.06), Color::clear()}),
                  UnitPoint::top(), UnitPoint::center()},
              0.75))
          .shadow(shade(0.05), 1, 0, 1)
          .shadow(shade(0.07), 18, 0, 8));
}

View toggle(bool on) {
  // Fill, knob side and accessibility value all show the state and must agree. Padding of 2.5 all
  // round leaves the knob 26 - 5 = 21 points of height.
  return zStack(
             {on ? fill(Shape::capsule(CornerStyle::continuous), indigoFill())
                 : fill(Shape::capsule(CornerStyle::continuous), muted),
              fill(Shape::circle(), Color::white()).padding(2.5).shadow(shade(0.22), 2.5, 0, 1.5)},
             on ? Alignment::trailing() : Alignment::leading())
      .frame(44.0, 26.0)
      .accessibilityValue(on ? "켬" : "끔");
}

View count(const std::string& number, double size, const std::string& caption) {
  // Baseline alignment sets the large number and the small caption on one line of writing. A
  // number too wide may shrink to half, 54 to 27, before it is cut.
  return hStack({text(number)
                     .font({.weight = FontWeight::black, .size = size})
                     .monospacedDigit()
                     .foreground(numberGradient())
                     .lineLimit(1)
                     .minimumScaleFactor(0.5),
                 text(caption).font({.weight = FontWeight::semibold, .size = 17}).foreground(ink2),
                 spacer(0)},
                10, VerticalAlignment::firstTextBaseline);
}

View row(const std::string& title, const std::string& subtitle, bool on) {
  // The spacer takes up the free width, which pushes the toggle to the trailing edge.
  return hStack({text("가")
                     .font({.weight = FontWeight::bold, .size = 16})
                     .foreground(indigo)
                     .frame(32.0, 32.0)
                     .background(
                         fill(Shape::roundedRectangle(10, CornerStyle::continuous), indigoSoft)),
                 vStack({text(title)
                             .font({.weight = FontWeight::medium, .size = 15})
                             .foreground(ink)
                             .lineLimit(1),
                         text(subtitle).font({.size = 12}).foreground(ink2).lineLimit(1)},
                        2, HorizontalAlignment::leading),
                 spacer(8), toggle(on)},
                12)
      .padding(EdgeInsets::horizontal(14))
      .frame({.minHeight = 56})
      .contentShape(Shape::rectangle());
}

View divider() {
  // 58 is the row's inset 14, its icon 32 and the gap 12, so the line starts under the titles.
  return fill(Shape::rectangle(), hairline).frame(std::nullopt, 0.5).padding({0, 58, 0, 0});
}

View cardGroup(const std::string& title, int rows, int seed) {
  std::vector<View> content;
  for (int k = 0; k < rows; ++k) {
    // No line goes above the first row, so a group of one has none.
    if (k > 0) content.push_back(divider());
    // Numbering goes on from seed and even numbers are on: seed 5 with 3 rows gives 5, 6 and 7,
    // with 6 on.
    content.push_back(row("설정 항목 " + std::to_string(seed + k), "치는 대로 한/영을 맞춰요",
                          (seed + k) % 2 == 0));
  }
  return vStack({text(title)
                     .font({.weight = FontWeight::semibold, .size = 13})
                     .foreground(ink2)
                     .padding({0, 6, 0, 0}),
                 card(vStack(content, 0))},
                8, HorizontalAlignment::leading);
}

View pills() {
  std::vector<View> p;
  const char* titles[] = {"일반", "단어", "앱"};
  for (int k = 0; k < 3; ++k) {
    const bool on = k == 0;
    // Unbounded width lets the three share the row: 480 less 48 of padding and two gaps of 8
    // leaves 416, about 138.7 each.
    p.push_back(
        text(titles[k])
            .font({.weight = on ? FontWeight::semibold : FontWeight::medium, .size = 14})
            .foreground(on ? Color::white() : ink2)
            .frame({.maxWidth = infinity})
            .frame(std::nullopt, 38.0)
            .background(on ? fill(Shape::capsule(CornerStyle::continuous), indigoFill())
                                 .shadow(Color::dynamic(0x3D5AFE, 0x4262FF, 0.35, 0.45), 8, 0, 4)
                           : fill(Shape::capsule(CornerStyle::continuous),
                                  Color::dynamic(0xECEEF3, 0x262D43))));
  }
  return hStack(p, 8);
}

}  // namespace

View sampleSettingsWindow() {
  const View header = count("12,345", 54, "번 덜 바꿨어요");
  // The page keeps its natural height but counts as 10 points high, then stretches to the height
  // left over and is clipped there. Ten rows of 56, 60 of gaps and 42 of padding already make 662,
  // while less than 586 remains under the header and pills, so it must overflow.
  const View page = vStack({cardGroup("입력", 5, 0), cardGroup("단축키", 3, 5),
                            cardGroup("느낌", 1, 8), cardGroup("시작", 1, 9)},
                           20, HorizontalAlignment::leading)
                        .padding({14, 24, 28, 24})
                        .fixedSize(false, true)
                        .frame(std::nullopt, 10.0, Alignment::top())
                        .frame({.maxHeight = infinity, .alignment = Alignment::top()})
                        .clipped();
  return vStack({header.padding({34, 24, 0, 24}), pills().padding({16, 24, 6, 24}), page}, 0)
      .frame(480.0, 680.0)
      .background(fill(Shape::rectangle(),
                       LinearGradient{Gradient::evenly({Color::dynamic(0xFFFFFF, 0x121831),
                                                        Color::dynamic(0xF7F8FC, 0x0B1022)}),
                                      UnitPoint::top(), UnitPoint::bottom()}));
}

View sampleCard() {
  const View body = card(vStack({count("1,234", 40, "번 덜 바꿈").padding({12, 14, 4, 14}),
                                 row("자동 전환", "치는 대로 한/영을 맞춰요", true)},
                                0, HorizontalAlignment::leading));
  // The frame comes before the background, so the colour fills the whole offered area and not just
  // the card.
  return body.padding(20)
      .frame({.maxWidth = infinity, .maxHeight = infinity})
      .background(fill(Shape::rectangle(), Color::dynamic(0xF6F7FB, 0x0B1022)));
}

}  // namespace DrovanelUI

#include "WordsPane.h"

#include <utility>

#include "AddWordSheet.h"
#include "controls/Buttons.h"
#include "controls/Selection.h"
#include "design/Tokens.h"

namespace Drovanel {

using DrovanelUI::BuildContext;
using DrovanelUI::EdgeInsets;
using DrovanelUI::FrameLimits;
using DrovanelUI::HorizontalAlignment;
using DrovanelUI::Shape;
using DrovanelUI::VerticalAlignment;
using UserDict = DrovanelKit::DrovEngine::UserDict;

const std::array<WordKind, 3>& wordKinds() {
  static const std::array<WordKind, 3> kinds{{
      {"그대로 둘 말", &UserDict::keep, "이렇게 치면 그대로 둬요", Lucide::bookA,
       "tossbank → tossbank", true, false},
      {"바꿀 말", &UserDict::force, "이렇게 치면 늘 바꿔요", Lucide::bookA, "dkssud → 안녕", true,
       true},
      {"배운 말", &UserDict::learned, "자주 친 영어 단어예요", Lucide::graduationCap, "github",
       false, false},
  }};
  return kinds;
}

const WordKind& wordKind(int kind) {
  return wordKinds()[kind >= 0 && kind < int(wordKinds().size()) ? std::size_t(kind) : 0];
}

View WordRow::body() const {
  std::vector<View> parts{
      DrovanelUI::text(word).font(K3::font(15, "Medium")).foreground(K3::ink())};
  if (converted && !converted->empty()) {
    parts.push_back(Icon(Lucide::chevronRight, 13, K3::ink3()));
    parts.push_back(
        DrovanelUI::text(*converted).font(K3::font(15, "SemiBold")).foreground(K3::indigo()));
  }
  parts.push_back(DrovanelUI::spacer());
  parts.push_back(DrovanelUI::button(Icon(Lucide::x, 15, K3::ink3()).body().frame(30, 30),
                                     remove ? remove : [] {},
                                     {.help = "지우기", .hitShape = Shape::rectangle()})
                      .accessibilityLabel(word + " 지우기"));
  return DrovanelUI::hStack(std::move(parts), 10, VerticalAlignment::center)
      .padding(EdgeInsets{0, 18, 0, 8})
      .frame(std::nullopt, 50);
}

WordsPane::WordsPane(SettingsModel& model, Box<int>* kindBox, Box<bool>* addBox)
    : model_(model), kindBox_(kindBox), addBox_(addBox) {}

Box<int>& WordsPane::kind(BuildContext& ctx) const {
  if (!kindBox_) return ctx.state<int>("WordsPane.kind");
  ctx.observe(*kindBox_);
  return *kindBox_;
}

Box<bool>& WordsPane::adding(BuildContext& ctx) const {
  if (!addBox_) return ctx.state<bool>("WordsPane.add");
  ctx.observe(*addBox_);
  return *addBox_;
}

const std::vector<std::string>& WordsPane::words(BuildContext& ctx) const {
  return model_.dict().*wordKind(kind(ctx).v()).list;
}

const std::string& WordsPane::caption(BuildContext& ctx) const {
  return wordKind(kind(ctx).v()).caption;
}

View WordsPane::body(BuildContext& ctx) const {
  ctx.observe(model_);
  Box<int>& kindBox = kind(ctx);
  Box<bool>* addBox = &adding(ctx);
  const WordKind& shown = wordKind(kindBox.v());

  std::vector<std::pair<int, std::string>> options;
  for (std::size_t i = 0; i < wordKinds().size(); ++i) {
    options.emplace_back(int(i), wordKinds()[i].label);
  }
  const View header =
      DrovanelUI::hStack({PillSegment<int>{options, kindBox.binding(), 34}.body(ctx),
                          CircleButton{.icon = Lucide::plus,
                                       .size = 34,
                                       .help = "추가",
                                       .action = [addBox] { addBox->set(true); },
                                       .enabled = shown.addable}
                              .body()
                              .opacity(shown.addable ? 1 : 0.35)},
                         10, VerticalAlignment::center);

  const View caption = DrovanelUI::text(shown.caption)
                           .font(K3::font(13))
                           .foreground(K3::ink2())
                           .padding(EdgeInsets{14, 6, 0, 0});

  const std::vector<std::string>& list = model_.dict().*shown.list;
  View area;
  if (!list.empty()) {
    std::vector<View> rows;
    SettingsModel* model = &model_;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string& word = list[i];
      if (i > 0) rows.push_back(RowDivider{18});
      std::optional<std::string> converted;
      if (shown.converted) converted = model_.preview(word);
      rows.push_back(WordRow{word, converted, [model, word] { model->forget(word); }}.body().id(
          "word:" + word));
    }
    area = card(DrovanelUI::vStack(std::move(rows), 0, HorizontalAlignment::center), 22);
  } else {
    const View badge = Icon(shown.emptyIcon, 26, K3::indigo())
                           .body()
                           .frame(56, 56)
                           .background(DrovanelUI::fill(Shape::circle(), K3::indigoSoft()));
    area = card(
        DrovanelUI::vStack(
            {badge,
             DrovanelUI::text("아직 없어요").font(K3::font(16, "SemiBold")).foreground(K3::ink()),
             DrovanelUI::text(shown.emptyExample).font(K3::font(13)).foreground(K3::ink2())},
            12, HorizontalAlignment::center)
            .frame(FrameLimits{.maxWidth = DrovanelUI::infinity})
            .padding(EdgeInsets::vertical(32)),
        22);
  }
  return DrovanelUI::vStack({header, caption, area.padding(EdgeInsets{10, 0, 0, 0})}, 0,
                            HorizontalAlignment::leading);
}

View WordsPane::presentingSheet(BuildContext& ctx, View window) const {
  Box<int>* kindBox = &kind(ctx);
  Box<bool>* addBox = &adding(ctx);
  SettingsModel* model = &model_;
  const AddWordSheet::Done done = [model, kindBox, addBox](std::optional<std::string> text) {
    if (text) model->add(*text, kindBox->v() == 1);
    addBox->set(false);
  };
  return DrovanelUI::sheet(
      std::move(window), addBox->binding(),
      [&] {
        return AddWordSheet(
                   kindBox->v() == 1, [model](const std::string& t) { return model->preview(t); },
                   done)
            .body(ctx);
      },
      AddWordSheet::style());
}

}  // namespace Drovanel

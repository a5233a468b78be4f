#include "SettingsView.h"

#include <optional>
#include <string>
#include <utility>

#include "AppsPane.h"
#include "SettingsHeader.h"
#include "WordsPane.h"
#include "controls/Buttons.h"
#include "controls/Selection.h"
#include "design/Tokens.h"

namespace Drovanel {

using DrovanelUI::BuildContext;
using DrovanelUI::EdgeInsets;
using DrovanelUI::HorizontalAlignment;
using DrovanelUI::Shape;
using DrovanelUI::UnitPoint;
using DrovanelUI::View;

SettingsView::SettingsView(SettingsModel& model, F18State& f18, Box<int>* tabBox)
    : model_(model), f18_(f18), tabBox_(tabBox) {}

View SettingsView::body(BuildContext& ctx) const {
  ctx.observe(model_);
  if (tabBox_) ctx.observe(*tabBox_);
  Box<int>& tab = tabBox_ ? *tabBox_ : ctx.state<int>("SettingsView.tab");
  const int page = tab.v() == 0 || tab.v() == 1 ? tab.v() : 2;

  // The general and the words page put their sheets over the whole window.
  std::optional<GeneralPane> general;
  std::optional<WordsPane> words;
  View content;
  if (page == 0) {
    general.emplace(model_, f18_);
    content = general->body(ctx);
  } else if (page == 1) {
    words.emplace(model_);
    content = words->body(ctx);
  } else {
    content = AppsPane(model_).body(ctx);
  }

  const std::vector<std::pair<int, std::string>> tabs{{0, "일반"}, {1, "단어"}, {2, "앱"}};
  const LinearGradient backdrop{DrovanelUI::Gradient{{{K3::pageTop(), 0}, {K3::pageBottom(), 1}}},
                                UnitPoint::top(), UnitPoint::bottom()};
  const View frame =
      DrovanelUI::vStack(
          {SettingsHeader{model_}.body(ctx).padding(EdgeInsets{34, 24, 0, 24}),
           PillSegment<int>{tabs, tab.binding(), 38}.body(ctx).padding(EdgeInsets{16, 24, 6, 24}),
           Scroller{[&] {
             return DrovanelUI::group({content}).padding(EdgeInsets{14, 24, 28, 24});
           }}.body(ctx, "SettingsView.page" + std::to_string(page))},
          0, HorizontalAlignment::center)
          .frame(size.width, size.height)
          .background(DrovanelUI::fill(Shape::rectangle(), backdrop));
  if (general) return general->presentingSheet(ctx, frame);
  if (words) return words->presentingSheet(ctx, frame);
  return frame;
}

void SettingsView::attach(DrovanelUI::X11Window& window, DrovanelUI::X11Display& display) const {
  SettingsModel* model = &model_;
  window.onShown = [model] { model->reload(); };
  display.onBecameActive = [model, before = std::move(display.onBecameActive)] {
    if (before) before();
    model->refreshLaunchAtLogin();
  };
}

}  // namespace Drovanel

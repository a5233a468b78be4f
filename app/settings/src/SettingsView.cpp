#include "SettingsView.h"

#include <optional>
#include <string>
#include <utility>

#include "AppsPane.h"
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

namespace {

// Stand-ins for the window's header and its general page.
View header(BuildContext&, SettingsModel&) { return View(); }
View generalPage(BuildContext&, SettingsModel&) { return View(); }

}  // namespace

SettingsView::SettingsView(SettingsModel& model, std::function<int()> tabBox)
    : model_(model), tabBox_(std::move(tabBox)) {}

View SettingsView::body(BuildContext& ctx) const {
  ctx.observe(model_);
  Box<int>& tab = ctx.state<int>(tabKey, [this] { return tabBox_ ? tabBox_() : 0; });
  const int page = tab.v() == 0 || tab.v() == 1 ? tab.v() : 2;

  std::optional<WordsPane> words;
  View content;
  if (page == 0) {
    content = generalPage(ctx, model_);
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
          {header(ctx, model_).padding(EdgeInsets{34, 24, 0, 24}),
           PillSegment<int>{tabs, tab.binding(), 38}.body(ctx).padding(EdgeInsets{16, 24, 6, 24}),
           Scroller{[&] {
             return DrovanelUI::group({content}).padding(EdgeInsets{14, 24, 28, 24});
           }}.body(ctx, "SettingsView.page" + std::to_string(page))},
          0, HorizontalAlignment::center)
          .frame(size.width, size.height)
          .background(DrovanelUI::fill(Shape::rectangle(), backdrop));
  return words ? words->presentingSheet(ctx, frame) : frame;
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

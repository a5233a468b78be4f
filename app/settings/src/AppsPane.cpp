/*
 * Builds the apps page as a column of cards: the focused application, the user's own switched-off
 * ones, three built-in categories and a closing note. The cards share one kind of row, whose
 * switch is bound to the model by application identifier. An application can therefore appear in
 * two cards, say as the focused one and under games, with both switches acting on the same model
 * entry. The page observes the model, so the lists are worked out again on each build.
 */
#include "AppsPane.h"

#include <algorithm>

#include "CaseFold.h"
#include "controls/Cards.h"
#include "controls/Selection.h"
#include "design/Lucide.h"
#include "design/Tokens.h"
#include "render/Canvas.h"

namespace Drovanel {

using DrovanelUI::BuildContext;
using DrovanelUI::CornerStyle;
using DrovanelUI::EdgeInsets;
using DrovanelUI::FrameLimits;
using DrovanelUI::HorizontalAlignment;
using DrovanelUI::Shape;
using DrovanelUI::VerticalAlignment;
namespace DefaultOffApps = DrovanelKit::DefaultOffApps;

View AppRow::body(BuildContext& ctx) const {
  View icon;
  if (const AppIcon image = model.appIcon(id)) {
    // The drawing callback keeps its own copy of the image handle, since it can run after this
    // method has returned. Image and fallback tile both take 32 by 32, which keeps the names
    // aligned.
    icon = DrovanelUI::canvas([image](DrovanelUI::Canvas& c, DrovanelUI::Size size) {
             c.drawImage(*image, {0, 0, size.width, size.height});
           }).frame(32, 32);
  } else {
    icon = Icon(Lucide::appWindow, 16, K3::ink3())
               .body()
               .frame(32, 32)
               .background(DrovanelUI::fill(Shape::roundedRectangle(10, CornerStyle::continuous),
                                            K3::track()));
  }
  return DrovanelUI::hStack({icon,
                             DrovanelUI::text(name)
                                 .font(K3::font(15, "Medium"))
                                 .foreground(K3::ink())
                                 .lineLimit(1),
                             DrovanelUI::spacer(8), SoftToggle{model.appEnabled(id)}.body(ctx)},
                            12, VerticalAlignment::center)
      .padding(EdgeInsets::horizontal(14))
      .frame(FrameLimits{.minHeight = 52});
}

std::vector<std::string> AppsPane::sorted(const DrovanelKit::AppTable& table) {
  // Sorts pointers to the table's entries, so no names are copied; the table must stay unchanged
  // until the identifiers are collected. Folding puts "apex" before "Zed", where plain code point
  // order would put the capital Z first.
  std::vector<const DrovanelKit::AppTable::value_type*> rows;
  for (const auto& row : table) rows.push_back(&row);
  std::stable_sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) {
    return compareFolded(a->second, b->second) < 0;
  });
  std::vector<std::string> ids;
  for (const auto* row : rows) ids.push_back(row->first);
  return ids;
}

View AppsPane::rows(BuildContext& ctx, const std::vector<std::string>& ids) const {
  std::vector<View> views;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // 58 is where the name starts in a row: 14 of padding, 32 of icon and 12 of gap. Three
    // identifiers give three rows and two dividers.
    if (i > 0) views.push_back(RowDivider{58});
    // The view is identified by the application, not by its position, so a row stays the same one
    // when another above it leaves the list.
    views.push_back(AppRow{model_, ids[i], model_.appName(ids[i])}.body(ctx).id(ids[i]));
  }
  return DrovanelUI::vStack(std::move(views));
}

View AppsPane::body(BuildContext& ctx) const {
  ctx.observe(model_);
  std::vector<View> groups;
  // The name comes with the focused application here; the other cards look theirs up in the model
  // by identifier.
  if (const std::optional<CurrentApp> app = model_.currentApp()) {
    groups.push_back(CardGroup{"지금 앱", [&] {
                                 return AppRow{model_, app->id, app->name}.body(ctx);
                               }});
  }
  std::vector<std::string> off;
  for (const std::string& id : model_.settings().userDisabledApps) {
    // Applications in the built-in set are skipped, so this card holds just the user's own
    // additions, in the order the settings give them. If none are left, the card is dropped.
    if (!DefaultOffApps::all().contains(id)) off.push_back(id);
  }
  if (!off.empty()) groups.push_back(CardGroup{"끈 앱", [&] { return rows(ctx, off); }});
  const std::pair<const char*, const DrovanelKit::AppTable*> categories[] = {
      {"그림·영상·3D", &DefaultOffApps::drawingAnd3D()},
      {"원격·가상 머신", &DefaultOffApps::remoteAndVM()},
      {"게임", &DefaultOffApps::games()},
  };
  // The content captures the loop's table pointer by reference, so it has to run within its own
  // iteration and must not be stored for later.
  for (const auto& [title, table] : categories) {
    groups.push_back(CardGroup{title, [&] { return rows(ctx, sorted(*table)); }});
  }
  groups.push_back(DrovanelUI::text("이 앱들에선 처음부터 쉬어요")
                       .font(K3::font(12.5))
                       .foreground(K3::ink3())
                       .frame(FrameLimits{.maxWidth = DrovanelUI::infinity}));
  return DrovanelUI::vStack(std::move(groups), 20, HorizontalAlignment::leading);
}

}  // namespace Drovanel

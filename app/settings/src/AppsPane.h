#pragma once
// The apps page of the settings window: the focused application, the ones
// the user switched off, and three of the built-in default-off categories,
// each application a row with its icon, name and switch.
#include <string>
#include <vector>

#include "DefaultOffApps.h"
#include "SettingsModel.h"
#include "core/Host.h"
#include "core/View.h"

namespace Drovanel {

using DrovanelUI::View;

// The application's icon (or the fallback tile), its name and its switch.
struct AppRow {
  SettingsModel& model;
  std::string id;
  std::string name;

  View body(DrovanelUI::BuildContext& ctx) const;
};

class AppsPane {
 public:
  explicit AppsPane(SettingsModel& model) : model_(model) {}

  View body(DrovanelUI::BuildContext& ctx) const;

  // The identifiers of table ordered by display name, caseless (simple
  // case folding, then code point order); equal names keep table order.
  static std::vector<std::string> sorted(const DrovanelKit::AppTable& table);

 private:
  // A row per identifier in order, a divider between rows.
  View rows(DrovanelUI::BuildContext& ctx, const std::vector<std::string>& ids) const;

  SettingsModel& model_;
};

}  // namespace Drovanel

#pragma once
// The sheet about the product: name, version and build, the lexicon in use,
// the outside fonts with their licences, the privacy note and "닫기", the
// sheet's default action. It changes nothing.
#include <functional>
#include <optional>
#include <string>

#include "SettingsModel.h"
#include "core/Host.h"
#include "core/View.h"

namespace Drovanel {

struct InfoSheet {
  SettingsModel& model;
  std::function<void()> close;

  DrovanelUI::View body(DrovanelUI::BuildContext& ctx) const;
  // The sheet for these values; body passes the model's.
  static DrovanelUI::View page(const std::string& version, const std::string& build,
                               const std::optional<DrovanelKit::PackInfo>& pack,
                               std::function<void()> close);
};

}  // namespace Drovanel

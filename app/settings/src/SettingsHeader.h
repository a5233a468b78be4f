#pragma once
// The top of the settings window and of its general pane: the header with
// the brand, the status chip and the big count of spared switches, and the
// strip of three statistics. They hold no state of their own.
#include <string>

#include "SettingsModel.h"
#include "StatsSummary.h"
#include "core/Host.h"
#include "core/View.h"

namespace Drovanel {

// The on/off and language chip: a dot and "쉼", "가" or "A".
struct StatusChip {
  bool on = false;
  bool korean = false;

  DrovanelUI::View body() const;
  operator DrovanelUI::View() const { return body(); }
};

// Brand mark, "드로" and the chip; below them the compact count of saved
// switches, which shrinks to half its size rather than wrap.
struct SettingsHeader {
  SettingsModel& model;

  DrovanelUI::View body(DrovanelUI::BuildContext& ctx) const;
};

// Time saved, accuracy and learned words in three equal cells.
struct StatStrip {
  DrovanelKit::StatsSummary s;

  static DrovanelUI::View cell(const std::string& value, const std::string& label,
                               bool accent = false);
  DrovanelUI::View body() const;
  operator DrovanelUI::View() const { return body(); }
};

}  // namespace Drovanel

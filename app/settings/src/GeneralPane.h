#pragma once
// The first tab of the settings window: the statistics strip, the cards of
// input, shortcut, feel and start settings, the account card while account
// sync exists, the info row with its sheet and the privacy footer. Every
// control reads the model's settings and writes through the model.
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "F18Bridge.h"
#include "SettingsModel.h"
#include "controls/Cards.h"
#include "core/Host.h"
#include "core/State.h"
#include "core/View.h"

namespace Drovanel {

// The F18 bridge as the general pane observes it, with the two settings its
// F18 row opens. While it lives it takes the bridge's onChange and announces
// every change the bridge tells of.
class F18State final : public DrovanelUI::Observable {
 public:
  struct Openers {
    std::function<void()> accessibilitySettings;
    std::function<void()> inputSourceSettings;
  };

  F18State(F18Bridge& bridge, Openers open);
  ~F18State() override;

  const std::optional<std::set<int>>& reserved() const { return bridge_.reserved(); }
  bool trusted() const { return bridge_.trusted(); }
  bool failed() const { return bridge_.failed(); }
  void openAccessibilitySettings() const;
  void openInputSourceSettings() const;

 private:
  F18Bridge& bridge_;
  Openers open_;
};

class GeneralPane {
 public:
  // infoBox: whether the info sheet shows; none gives the pane a box of its
  // own, closed at first, kept while the pane is shown.
  GeneralPane(SettingsModel& model, F18State& bridge, Box<bool>* infoBox = nullptr);

  DrovanelUI::View body(DrovanelUI::BuildContext& ctx) const;
  // window with the info sheet over it while it is open. The owner of the
  // window puts it there, so that the sheet covers the window.
  DrovanelUI::View presentingSheet(DrovanelUI::BuildContext& ctx, DrovanelUI::View window) const;

 private:
  // The subtitle of the F18 row.
  std::string routeHint() const;
  // Off turns F18 routing off in the same write.
  DrovanelUI::Binding<bool> fastSwitch() const;
  DrovanelUI::View inputCard(DrovanelUI::BuildContext& ctx) const;
  DrovanelUI::View routeControl(DrovanelUI::BuildContext& ctx) const;
  DrovanelUI::View shortcutCard() const;
  DrovanelUI::View feelCard(DrovanelUI::BuildContext& ctx) const;
  DrovanelUI::View startCard(DrovanelUI::BuildContext& ctx) const;
  Box<bool>& info(DrovanelUI::BuildContext& ctx) const;

  SettingsModel& model_;
  F18State& bridge_;
  Box<bool>* infoBox_;
};

}  // namespace Drovanel

/*
 * Builds the settings tab as a column of cards whose controls read and write the model through
 * bindings, keeping no copy of a setting. The body observes the model and the F18 state, so a
 * change in either can alter which rows, hints and controls appear. F18State turns the bridge's
 * one callback into something views can observe. The info row and the info sheet are built by
 * separate methods and meet in one shared box: the row sets it and the sheet clears it.
 */
#include "GeneralPane.h"

#include <utility>
#include <vector>

#include "AccountCard.h"
#include "InfoSheet.h"
#include "KeyMap.h"
#include "SettingsHeader.h"
#include "ToggleKeyChoice.h"
#include "controls/Buttons.h"
#include "controls/Selection.h"
#include "design/Lucide.h"
#include "design/Tokens.h"
#include "host_x11/X11Host.h"

namespace Drovanel {

using DrovanelKit::DrovSettings;
namespace KeyMap = DrovanelKit::KeyMap;
using DrovanelKit::ToggleKeyChoice;
using DrovanelUI::Binding;
using DrovanelUI::BuildContext;
using DrovanelUI::HorizontalAlignment;
using DrovanelUI::VerticalAlignment;
using DrovanelUI::View;

namespace {

using Theme = decltype(DrovSettings::theme);

// The number in each pair is the stored theme value and the text its label. The list order is the
// order handed to the segment, so automatic, stored as 0, comes last.
const std::vector<std::pair<Theme, std::string>>& themeOptions() {
  static const std::vector<std::pair<Theme, std::string>> options{
      {1, "라이트"}, {2, "다크"}, {0, "자동"}};
  return options;
}

// Filled on the first call from the full list of choices, so a choice added there appears here
// without an edit.
const std::vector<std::pair<ToggleKeyChoice, std::string>>& toggleKeyOptions() {
  static const std::vector<std::pair<ToggleKeyChoice, std::string>> options = [] {
    std::vector<std::pair<ToggleKeyChoice, std::string>> o;
    for (ToggleKeyChoice c : DrovanelKit::allToggleKeyChoices) {
      o.emplace_back(c, std::string(DrovanelKit::label(c)));
    }
    return o;
  }();
  return options;
}

// A plain button of indigo text.
View textButton(const std::string& title, std::function<void()> action) {
  return DrovanelUI::button(
      DrovanelUI::text(title).font(K3::font(13, "SemiBold")).foreground(K3::indigo()),
      std::move(action));
}

// Rows with a divider between consecutive ones.
View rows(const std::vector<View>& list) {
  std::vector<View> out;
  for (const View& row : list) {
    if (!out.empty()) out.push_back(RowDivider{58});
    out.push_back(row);
  }
  return DrovanelUI::vStack(std::move(out));
}

// The system's shortcut list was read and leaves F19 free.
bool f19Free(const F18State& bridge) {
  // A list that was not read makes this false, and f18Taken too. The two therefore treat unknown
  // as "not free" and "not taken", and neither can be replaced by negating a test on the other
  // key.
  return bridge.reserved() && !bridge.reserved()->contains(KeyMap::f19);
}

// The system's shortcut list was read and takes F18.
bool f18Taken(const F18State& bridge) {
  return bridge.reserved() && bridge.reserved()->contains(KeyMap::f18);
}

}  // namespace

// The bridge has a single callback slot, and this overwrites what was in it. One bridge can thus
// serve only one F18State at a time.
F18State::F18State(F18Bridge& bridge, Openers open) : bridge_(bridge), open_(std::move(open)) {
  bridge_.onChange = [this] { publish(); };
}

// Clears the slot because the callback holds this object's address; a later change in the bridge
// would otherwise call into a destroyed object. The bridge must outlive this state, since it is
// written to here.
F18State::~F18State() { bridge_.onChange = nullptr; }

void F18State::openAccessibilitySettings() const {
  // Calling an empty std::function throws, so an opener that was not supplied makes the button do
  // nothing instead.
  if (open_.accessibilitySettings) open_.accessibilitySettings();
}

void F18State::openInputSourceSettings() const {
  if (open_.inputSourceSettings) open_.inputSourceSettings();
}

GeneralPane::GeneralPane(SettingsModel& model, F18State& bridge, Box<bool>* infoBox)
    : model_(model), bridge_(bridge), infoBox_(infoBox) {}

std::string GeneralPane::routeHint() const {
  // The order matters: a failed connection hides the other reasons, and trust is looked at only
  // once F19 is known to be free.
  if (bridge_.failed()) return "연결 실패 · ⇧Space로 전환하세요";
  if (f19Free(bridge_)) {
    return bridge_.trusted() ? "드로에서만 F19를 전환 전용으로 사용"
                             : "F18이 데스크톱 단축키와 겹쳐요";
  }
  // Reached when F19 is taken and also when the shortcut list could not be read.
  return "F19 사용 불가 · ⇧Space로 전환하세요";
}

Binding<bool> GeneralPane::fastSwitch() const {
  // The binding captures the model and not the pane, so it stays usable after a short-lived pane
  // is gone.
  SettingsModel* model = &model_;
  return Binding<bool>([model] { return model->settings().fastSwitch; },
                       [model](bool on) {
                         // Switching on leaves routeF18 as it is. With both on, switching off
                         // clears both, and switching on again brings back fastSwitch alone, so
                         // routing has to be chosen anew.
                         model->set([on](DrovSettings& s) {
                           s.fastSwitch = on;
                           if (!on) s.routeF18 = false;
                         });
                       });
}

View GeneralPane::routeControl(BuildContext& ctx) const {
  const DrovSettings& s = model_.settings();
  // The switch appears when routing could work, and also whenever it is already on. The second
  // test lets the user turn routing off after F19 was taken or trust was lost.
  if ((f19Free(bridge_) && bridge_.trusted()) || s.routeF18) {
    return SoftToggle{model_.bind(&DrovSettings::routeF18)}.body(ctx).id("GeneralPane.routeF18");
  }
  const F18State* bridge = &bridge_;
  // The button leads to the first obstacle: the keyboard settings while F19 is not known to be
  // free, otherwise the accessibility settings, since only missing trust can be left at this
  // point.
  if (!f19Free(bridge_)) {
    return textButton("키보드 설정", [bridge] { bridge->openInputSourceSettings(); });
  }
  return textButton("접근성 설정", [bridge] { bridge->openAccessibilitySettings(); });
}

View GeneralPane::inputCard(BuildContext& ctx) const {
  const DrovSettings& s = model_.settings();
  // These three rows show in every state; the rows for immediate switching join them below only
  // while fast switching is on. The trailing closures capture the build context by reference, so
  // they must run during this build.
  std::vector<View> list{
      SettingRow{
          .icon = Lucide::zap,
          .title = "자동 전환",
          .subtitle = s.enabled ? "치는 대로 한/영을 맞춰요" : "드로에서 한/영 키로 직접 전환",
          .trailing =
              [&] {
                return SoftToggle{model_.bind(&DrovSettings::enabled)}.body(ctx).id(
                    "GeneralPane.enabled");
              }},
      SettingRow{.icon = Lucide::keyboard,
                 .title = "한/영 키",
                 .trailing =
                     [&] {
                       return MiniSegment<ToggleKeyChoice>{toggleKeyOptions(),
                                                           model_.bind(&DrovSettings::toggleKey)}
                           .body(ctx);
                     }},
      SettingRow{.icon = Lucide::zap,
                 .title = "빠른 한/영 전환",
                 .subtitle = "쓰던 글은 두고 다음 단어에만 적용",
                 .trailing = [&] {
                   return SoftToggle{fastSwitch()}.body(ctx).id("GeneralPane.fastSwitch");
                 }}};
  if (s.fastSwitch) {
    list.push_back(SettingRow{.icon = Lucide::keyboard,
                              .title = "누르는 즉시 전환",
                              .subtitle = "입력 소스는 드로로 유지",
                              .trailing = [] {
                                return DrovanelUI::hStack({KbdChip{"⇧Space"}, KbdChip{"F18"}}, 6,
                                                          VerticalAlignment::center);
                              }});
    // Routing that is already on keeps the row visible even when F18 is no longer taken, or its
    // switch would be out of reach. With F18 free and routing off there is nothing to resolve, and
    // the row is left out.
    if (f18Taken(bridge_) || s.routeF18) {
      list.push_back(SettingRow{.icon = Lucide::keyboard,
                                .title = "F18 우선 연결",
                                .subtitle = routeHint(),
                                .trailing = [&] { return routeControl(ctx); }});
    }
  }
  list.push_back(
      SettingRow{.icon = Lucide::textCursor,
                 .title = "가/A 표시",
                 .subtitle = "드로 입력기에서는 메뉴 막대에 표시",
                 .trailing = [&] {
                   return SoftToggle{model_.bind(&DrovSettings::showIndicator)}.body(ctx).id(
                       "GeneralPane.showIndicator");
                 }});
  return CardGroup{"입력", [&] { return rows(list); }};
}

View GeneralPane::shortcutCard() const {
  const DrovSettings& s = model_.settings();
  std::vector<View> list{SettingRow{.icon = Lucide::wandSparkles,
                                    .title = "한 방 변환",
                                    .subtitle = "고른 글을 바로 고쳐요",
                                    .trailing = [] { return KbdChip{"⌃⌥Space"}; }}};
  // The undo row names the toggle key, and shows only when automatic switching is on and fast
  // switching is off.
  if (s.enabled && !s.fastSwitch) {
    // The closure copies this string because it is used when the card is built, after this block
    // and its local have ended.
    const std::string key(DrovanelKit::label(s.toggleKey));
    list.push_back(SettingRow{.icon = Lucide::undo2,
                              .title = "되돌리기",
                              .subtitle = "띄운 뒤엔 두 번",
                              .trailing = [key] { return KbdChip{key}; }});
  }
  list.push_back(SettingRow{.icon = Lucide::power, .title = "자동 전환 켜기/끄기", .trailing = [] {
                              return KbdChip{"⌃⌥W"};
                            }});
  return CardGroup{"단축키", [&] { return rows(list); }};
}

View GeneralPane::feelCard(BuildContext& ctx) const {
  return CardGroup{
      "느낌", [&] {
        return View(SettingRow{
            .icon = Lucide::sunMoon, .title = "테마", .trailing = [&] {
              return MiniSegment<Theme>{themeOptions(), model_.bind(&DrovSettings::theme)}.body(
                  ctx);
            }});
      }};
}

View GeneralPane::startCard(BuildContext& ctx) const {
  SettingsModel* model = &model_;
  // Launch at login is not a field of the settings struct, so it can't use bind and goes through
  // the model's own getter and setter. A message from the model, if there is one, replaces the
  // usual subtitle.
  const Binding<bool> launch([model] { return model->launchAtLogin(); },
                             [model](bool on) { model->setLaunchAtLogin(on); });
  return CardGroup{"시작", [&] {
                     return View(SettingRow{.icon = Lucide::power,
                                            .title = "이 컴퓨터 시작 시 실행",
                                            .subtitle = model_.launchAtLoginMessage().value_or(
                                                "로그인하면 드로를 자동으로 실행해요"),
                                            .trailing = [&] {
                                              return SoftToggle{launch}.body(ctx).id(
                                                  "GeneralPane.launchAtLogin");
                                            }});
                   }};
}

Box<bool>& GeneralPane::info(BuildContext& ctx) const {
  // Without a box from the owner, body and presentingSheet find each other through this state key
  // alone, so both must use the same key and reach the same state. Observing the box here covers
  // both callers.
  Box<bool>& info = infoBox_ ? *infoBox_ : ctx.state<bool>("GeneralPane.info");
  ctx.observe(info);
  return info;
}

View GeneralPane::body(BuildContext& ctx) const {
  ctx.observe(model_);
  ctx.observe(bridge_);
  // Kept as a pointer because the button's action runs after body has returned: it copies the
  // pointer, where a reference to this local would dangle.
  Box<bool>* infoBox = &info(ctx);

  std::vector<View> parts{StatStrip{model_.summary()}, inputCard(ctx), shortcutCard(),
                          feelCard(ctx), startCard(ctx)};
  if (const auto& sync = model_.sync()) {
    SettingsModel* model = &model_;
    // The window is looked up when a sign-in asks for it, not when the card is built, so a window
    // that appears or goes in between is handled. No window gives none.
    const AnchorWindow window = [model]() -> std::optional<DrovanelKit::AuthAnchor::Window> {
      const DrovanelUI::X11Window* w = model->window();
      if (!w) return std::nullopt;
      return w->xid();
    };
    parts.push_back(AccountCard(sync, window).body(ctx));
  }
  parts.push_back(CardGroup{
      std::nullopt, [&] {
        return DrovanelUI::button(SettingRow{.icon = Lucide::info,
                                             .title = "정보",
                                             .trailing = [&] { return Chevron{model_.version()}; }},
                                  [infoBox] { infoBox->set(true); })
            .id("GeneralPane.info");
      }});
  parts.push_back(
      PrivacyFooter{"친 글은 이 컴퓨터 밖으로 나가지 않아요 · 로그인하면 단어·설정만 맞춰요"});

  return DrovanelUI::vStack(std::move(parts), 20, HorizontalAlignment::leading);
}

View GeneralPane::presentingSheet(BuildContext& ctx, View window) const {
  Box<bool>* infoBox = &info(ctx);
  // The sheet layer gets the box's binding and InfoSheet a callback that sets the same box to
  // false, so either way of closing ends in the same state.
  return DrovanelUI::sheet(std::move(window), infoBox->binding(), [&] {
    return InfoSheet{model_, [infoBox] { infoBox->set(false); }}.body(ctx);
  });
}

}  // namespace Drovanel

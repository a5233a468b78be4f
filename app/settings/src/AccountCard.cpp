#include "AccountCard.h"

#include <utility>
#include <vector>

#include "controls/Cards.h"
#include "design/Lucide.h"
#include "design/Tokens.h"

namespace Drovanel {

using DrovanelKit::SyncController;
using DrovanelUI::Appearance;
using DrovanelUI::BuildContext;
using DrovanelUI::ButtonOptions;
using DrovanelUI::CornerStyle;
using DrovanelUI::EdgeInsets;
using DrovanelUI::FrameLimits;
using DrovanelUI::HorizontalAlignment;
using DrovanelUI::Shape;
using DrovanelUI::VerticalAlignment;
using DrovanelUI::View;

namespace {

// The size of the activity indicator in the sync row.
constexpr double kSpinnerSize = 16;

View message(const std::string& text) {
  return DrovanelUI::text(text).font(K3::font(12.5, "Medium")).foreground(K3::ink2());
}

// An action that runs fn as a task on the loop; the press does not wait for it.
std::function<void()> task(DrovanelPlatform::MainLoop& loop, std::function<void()> fn) {
  return [&loop, fn = std::move(fn)] { loop.post(fn); };
}

Color faded(const Color& c, double alpha) {
  DrovanelUI::Rgba light = c.resolve(Appearance::light);
  DrovanelUI::Rgba dark = c.resolve(Appearance::dark);
  light.alpha *= alpha;
  dark.alpha *= alpha;
  return Color(light, dark);
}

DrovanelUI::ModalStyle alertStyle() {
  return DrovanelUI::ModalStyle{.surface = K3::page(),
                                .ink = K3::ink(),
                                .ink2 = K3::ink2(),
                                .accent = K3::indigo(),
                                .destructive = K3::danger(),
                                .track = K3::track()};
}

}  // namespace

SyncWatch::SyncWatch(std::shared_ptr<SyncController> sync) : sync_(std::move(sync)) {
  if (sync_) observer_ = sync_->addObserver([this](SyncController::Field) { publish(); });
}

SyncWatch::~SyncWatch() {
  if (sync_) sync_->removeObserver(observer_);
}

AccountCard::AccountCard(std::shared_ptr<SyncController> sync, AnchorWindow window,
                         Box<bool>* confirmDelete)
    : sync_(std::move(sync)), window_(std::move(window)), confirmDelete_(confirmDelete) {}

void AccountCard::start(DrovanelPlatform::MainLoop& loop, const std::string& provider) const {
  const std::optional<DrovanelKit::AuthAnchor::Window> anchor = window_ ? window_() : std::nullopt;
  if (!anchor) return;
  loop.post([sync = sync_, provider, w = *anchor] { sync->signIn(provider, w); });
}

View AccountCard::note(const std::string& text) {
  return message(text)
      .frame(FrameLimits{.maxWidth = DrovanelUI::infinity,
                         .alignment = DrovanelUI::Alignment::leading()})
      .padding(EdgeInsets{0, 14, 12, 14});
}

View AccountCard::signedOut(BuildContext& ctx) const {
  DrovanelPlatform::MainLoop& loop = ctx.host().loop();
  const bool signingIn = sync_->phase() == SyncController::Phase::signingIn;
  std::vector<View> parts{
      DrovanelUI::text("로그인하면 단어·설정·키보드 배열을 기기끼리 맞춰요")
          .font(K3::font(13))
          .foreground(K3::ink2())
          .fixedSize(false, true),
      SignInButton{true, signingIn, [card = *this, &loop] { card.start(loop, "apple"); }}.body(ctx),
      SignInButton{false, signingIn, [card = *this, &loop] { card.start(loop, "google"); }}.body(
          ctx)};
  if (sync_->message()) parts.push_back(message(*sync_->message()));
  return DrovanelUI::vStack(std::move(parts), 10, HorizontalAlignment::leading).padding(14);
}

View AccountCard::signedIn(BuildContext& ctx) const {
  const std::shared_ptr<SyncController> sync = sync_;
  const bool busy = sync->busy();
  const std::string subtitle =
      busy ? "맞추는 중…"
           : "마지막 " + SyncController::ago(sync->lastSyncMs(), ctx.host().loop().clock().now());
  DrovanelPlatform::MainLoop& loop = ctx.host().loop();
  Box<bool>& confirm = confirmBox(ctx);
  std::vector<View> rows{
      SettingRow{.icon = Lucide::circleUser,
                 .title = sync->email().value_or("로그인됨"),
                 .subtitle = sync->providerLabel() + "로 로그인"},
      RowDivider{58},
      DrovanelUI::button(
          SettingRow{.icon = Lucide::refreshCw,
                     .title = "지금 동기화",
                     .subtitle = subtitle,
                     .trailing =
                         [&ctx, busy] {
                           return busy ? ctx.spinner(kSpinnerSize, K3::ink2()) : View(Chevron{});
                         }},
          task(loop, [sync] { sync->sync(true, false); }), ButtonOptions{.enabled = !busy})
          .id("AccountCard.sync"),
      RowDivider{58},
      DrovanelUI::button(SettingRow{.icon = Lucide::logOut, .title = "로그아웃"},
                         task(loop, [sync] { sync->signOut(); }))
          .id("AccountCard.signOut"),
      RowDivider{58},
      DrovanelUI::button(
          SettingRow{.icon = Lucide::trash2,
                     .title = "계정 삭제",
                     .tile = faded(K3::danger(), 0.12),
                     .tint = K3::danger()},
          [&confirm] { confirm.set(true); }, ButtonOptions{.enabled = !busy})
          .id("AccountCard.delete")};
  if (sync->message()) rows.push_back(note(*sync->message()));
  return DrovanelUI::vStack(std::move(rows));
}

Box<bool>& AccountCard::confirmBox(BuildContext& ctx) const {
  return confirmDelete_ ? *confirmDelete_ : ctx.state<bool>("AccountCard.confirmDelete");
}

View AccountCard::body(BuildContext& ctx) const {
  Box<std::shared_ptr<SyncWatch>>& watch = ctx.state<std::shared_ptr<SyncWatch>>(
      "AccountCard.sync", [this] { return std::make_shared<SyncWatch>(sync_); });
  if (watch.v()->sync() != sync_) watch.set(std::make_shared<SyncWatch>(sync_));
  ctx.observe(*watch.v());
  Box<bool>& confirm = confirmBox(ctx);
  ctx.observe(confirm);

  const std::shared_ptr<SyncController> sync = sync_;
  const View content =
      CardGroup{"계정", [&] { return sync->signedIn() ? signedIn(ctx) : signedOut(ctx); }};
  return DrovanelUI::alert(
      content, confirm.binding(), "계정을 삭제할까요?",
      "서버에 맞춰 둔 단어·설정이 모두 지워져요. 이 컴퓨터의 데이터는 그대로예요.",
      {{"삭제", DrovanelUI::AlertRole::destructive,
        task(ctx.host().loop(), [sync] { sync->deleteAccount(); })},
       {"취소", DrovanelUI::AlertRole::cancel}},
      alertStyle());
}

View SignInButton::body(BuildContext& ctx) const {
  const Shape capsule = Shape::capsule(CornerStyle::continuous);
  const bool dark = ctx.appearance() == Appearance::dark;
  const Color ink = apple ? (dark ? Color::black() : Color::white()) : K3::ink();
  const Color fill = apple ? (dark ? Color::white() : Color::black()) : K3::track();
  const View label =
      DrovanelUI::hStack({DrovanelUI::text(apple ? "Apple로 계속하기" : "Google로 계속하기")
                              .font(K3::font(15, "SemiBold"))},
                         8, VerticalAlignment::center)
          .foreground(ink)
          .frame(FrameLimits{.maxWidth = DrovanelUI::infinity})
          .frame(std::nullopt, 42)
          .background(DrovanelUI::shape(capsule, fill,
                                        DrovanelUI::Border{K3::hairline(), apple ? 0.0 : 0.5}))
          .contentShape(capsule);
  return DrovanelUI::button(
             label, action ? action : [] {}, ButtonOptions{.enabled = !busy, .hitShape = capsule})
      .opacity(busy ? 0.6 : 1.0);
}

View PrivacyFooter::body() const {
  return DrovanelUI::hStack({Icon(Lucide::shieldCheck, 13, K3::ink3()),
                             DrovanelUI::text(text)
                                 .font(K3::font(12.5, "Medium"))
                                 .foreground(K3::ink3())
                                 .multilineTextAlignment(DrovanelUI::TextAlignment::center)},
                            6, VerticalAlignment::center)
      .frame(FrameLimits{.maxWidth = DrovanelUI::infinity})
      .padding(EdgeInsets{2, 0, 0, 0});
}

}  // namespace Drovanel

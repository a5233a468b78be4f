#include "InfoSheet.h"

#include <optional>
#include <string>

#include "AccountCard.h"
#include "StatsSummary.h"
#include "controls/Buttons.h"
#include "controls/Cards.h"
#include "design/Brand.h"
#include "design/Tokens.h"

namespace Drovanel {

using DrovanelKit::PackInfo;
using DrovanelKit::StatsSummary;
using DrovanelUI::HorizontalAlignment;
using DrovanelUI::Shape;
using DrovanelUI::VerticalAlignment;
using DrovanelUI::View;

namespace {

constexpr const char* kNoValue = "-";

View figure(const std::string& value) {
  return DrovanelUI::text(value)
      .font(K3::font(14, "Regular"))
      .foreground(K3::ink2())
      .monospacedDigit();
}

SettingRow lexiconRow(Lucide icon, std::string title, std::optional<std::string> subtitle,
                      std::string value) {
  return SettingRow{.icon = icon,
                    .title = std::move(title),
                    .subtitle = std::move(subtitle),
                    .trailing = [value = std::move(value)] { return figure(value); }};
}

std::string versionLine(const std::string& version, const std::string& build) {
  std::string line = "앱 버전 " + version;
  if (!build.empty()) line += " (" + build + ")";
  return line;
}

}  // namespace

View InfoSheet::body(DrovanelUI::BuildContext& ctx) const {
  ctx.observe(model);
  return page(model.version(), model.build(), model.pack(), close);
}

View InfoSheet::page(const std::string& version, const std::string& build,
                     const std::optional<PackInfo>& pack, std::function<void()> close) {
  const View header = DrovanelUI::hStack(
      {View(BrandMark(Brand::MarkStyle::full)).frame(50, 42),
       DrovanelUI::vStack(
           {DrovanelUI::text("드로").font(K3::font(19, "Bold")).foreground(K3::ink()),
            DrovanelUI::text(versionLine(version, build))
                .font(K3::font(13))
                .foreground(K3::ink2())},
           2, HorizontalAlignment::leading),
       DrovanelUI::spacer()},
      8, VerticalAlignment::center);

  const std::string source = !pack ? kNoValue : pack->isPack() ? "업데이트 팩" : "내장 어휘";
  const View lexicon =
      CardGroup{"어휘", [&] {
                  return DrovanelUI::vStack(
                      {lexiconRow(Lucide::package, "어휘 버전", source,
                                  pack ? PackInfo::label(pack->version) : kNoValue),
                       RowDivider{58},
                       lexiconRow(Lucide::languages, "한국어", std::nullopt,
                                  pack ? StatsSummary::grouped(pack->words_ko) : kNoValue),
                       RowDivider{58},
                       lexiconRow(Lucide::bookA, "영어", std::nullopt,
                                  pack ? StatsSummary::grouped(pack->words_en) : kNoValue)});
                }};
  const View fonts = CardGroup{
      "글꼴", [] {
        return DrovanelUI::vStack(
            {SettingRow{
                 .icon = Lucide::info, .title = "Pretendard", .subtitle = "SIL Open Font License"},
             RowDivider{58},
             SettingRow{.icon = Lucide::info, .title = "Lucide", .subtitle = "ISC License"}});
      }};

  return DrovanelUI::vStack(
             {header, lexicon, fonts,
              PrivacyFooter{"친 글은 보내지 않아요 · 로그인하면 단어·설정만 맞춰요"},
              PrimaryButton{.title = "닫기",
                            .action = std::move(close),
                            .shortcut = DrovanelUI::KeyboardShortcut::defaultAction}},
             16, HorizontalAlignment::leading)
      .padding(24)
      .frame(400, std::nullopt)
      .background(DrovanelUI::fill(Shape::rectangle(), K3::page()));
}

}  // namespace Drovanel

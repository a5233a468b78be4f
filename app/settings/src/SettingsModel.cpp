#include "SettingsModel.h"

#include <cairo.h>

#include <string_view>

#include "DefaultOffApps.h"
#include "drovanel/base/utf8.h"

namespace Drovanel {

using DrovanelPlatform::LoginItem;

namespace {

constexpr const char* approvalText = "데스크톱 설정 > 시작 프로그램에서 허용해 주세요";
constexpr const char* loginFailureText =
    "자동 실행을 변경하지 못했어요. 데스크톱 설정 > 시작 프로그램을 확인해 주세요.";

// The pixel size of a rendered application icon (drawn at half in points).
constexpr int iconPixels = 64;

// Unicode space separators and the tab; line breaks are kept.
bool isTrimmed(char32_t c) {
  return c == U'\t' || c == U' ' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string trimmed(std::string_view s) {
  namespace utf8 = drovanel_core::base::utf8;
  std::size_t begin = 0, len = 0;
  while (begin < s.size() && isTrimmed(utf8::decode(s, begin, len))) begin += len;
  std::size_t end = s.size();
  while (end > begin) {
    const std::size_t start = begin + utf8::last_start(s.substr(begin, end - begin));
    if (!isTrimmed(utf8::decode(s, start, len))) break;
    end = start;
  }
  return std::string(s.substr(begin, end - begin));
}

// The PNG at path stretched over a 64 × 64 bitmap; none when it cannot be
// read or made.
AppIcon renderIcon(const std::string& path) {
  std::optional<DrovanelUI::Bitmap> source = DrovanelUI::Bitmap::readPNG(path);
  if (!source || source->width() <= 0 || source->height() <= 0) return nullptr;
  std::optional<DrovanelUI::Bitmap> icon =
      DrovanelUI::Bitmap::create(DrovanelUI::BitmapFormat::argb, iconPixels, iconPixels);
  if (!icon) return nullptr;
  cairo_t* cr = cairo_create(icon->surface());
  cairo_scale(cr, double(iconPixels) / source->width(), double(iconPixels) / source->height());
  cairo_set_source_surface(cr, source->surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  // Edges stay as opaque as the icon.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  if (!ok) return nullptr;
  cairo_surface_flush(icon->surface());
  return std::make_shared<const DrovanelUI::Bitmap>(std::move(*icon));
}

}  // namespace

SettingsModel::SettingsModel(DrovanelKit::SettingsStore& store, DrovanelKit::DrovEngine& engine,
                             CurrentAppFn currentApp, SettingsServices services)
    : store_(store),
      engine_(engine),
      services_(services),
      settings_(store.settings()),
      currentApp_(std::move(currentApp)) {
  if (!currentApp_) currentApp_ = [] { return std::optional<CurrentApp>(); };
  reload();
}

void SettingsModel::setRunning(bool running) { publishAs(running_, running); }

void SettingsModel::setKorean(bool korean) { publishAs(korean_, korean); }

void SettingsModel::reload() {
  publishAs(settings_, store_.settings());
  refreshLaunchAtLogin();
  publishAs(dict_, engine_.userDict());
  publishAs(stats_, engine_.stats());
  publishAs(pack_, engine_.packInfo());
  publishAs(running_, isRunning_ ? isRunning_() : false);
  publishAs(korean_, engine_.isKorean());
}

void SettingsModel::refreshLaunchAtLogin() {
  const LoginItem::Status status = services_.loginItem.status();
  publishAs(launchAtLogin_, status == LoginItem::enabled || status == LoginItem::requiresApproval);
  publishAs(launchAtLoginMessage_, status == LoginItem::requiresApproval
                                       ? std::optional<std::string>(approvalText)
                                       : std::nullopt);
}

void SettingsModel::setLaunchAtLogin(bool on) {
  const bool ok = on ? services_.loginItem.registerItem() : services_.loginItem.unregisterItem();
  refreshLaunchAtLogin();
  if (!ok) {
    publishAs(launchAtLoginMessage_, std::optional<std::string>(loginFailureText));
    return;
  }
  // What the desktop now reports, not what was asked for.
  const bool registered = launchAtLogin_;
  set([registered](DrovanelKit::DrovSettings& s) { s.launchAtLogin = registered; });
}

void SettingsModel::set(const std::function<void(DrovanelKit::DrovSettings&)>& mutation) {
  // A write that failed leaves the store's settings as they were, and the
  // views show those.
  store_.update(mutation);
  publishAs(settings_, store_.settings());
}

void SettingsModel::forget(const std::string& word) {
  engine_.forgetWord(word);
  engine_.flush();
  reload();
  onLocalChange_();
}

void SettingsModel::add(const std::string& word, bool force) {
  const std::string w = trimmed(word);
  if (w.empty()) return;
  if (force) {
    engine_.forceWord(w);
  } else {
    engine_.keepWord(w);
  }
  engine_.flush();
  reload();
  onLocalChange_();
}

std::string SettingsModel::preview(const std::string& text) {
  const std::string t = trimmed(text);
  if (t.empty()) return {};
  std::string first = engine_.convert(t, 1);
  return first == t ? engine_.convert(t, 2) : first;
}

DrovanelUI::Binding<bool> SettingsModel::appEnabled(const std::string& bundleID) {
  return DrovanelUI::Binding<bool>(
      [this, bundleID] { return !store_.policy().isDisabled(bundleID); },
      [this, bundleID](bool on) {
        store_.setApp(bundleID, !on);
        reload();
      });
}

std::string SettingsModel::appName(const std::string& bundleID) {
  if (auto it = appNames_.find(bundleID); it != appNames_.end()) return it->second;
  const std::string* tableName = DrovanelKit::DefaultOffApps::name(bundleID);
  std::string name = tableName ? *tableName : bundleID;
  if (!tableName && services_.workspace.applicationLocation(bundleID)) {
    if (std::optional<std::string> shown = services_.workspace.applicationName(bundleID)) {
      std::string_view v = *shown;
      if (v.ends_with(".app")) v.remove_suffix(4);
      if (!v.empty()) name = std::string(v);
    }
  }
  appNames_.emplace(bundleID, name);
  return name;
}

AppIcon SettingsModel::appIcon(const std::string& bundleID) {
  if (auto it = appIcons_.find(bundleID); it != appIcons_.end()) return it->second;
  // Not installed: asked again next time, as it may be installed by then.
  if (!services_.workspace.applicationLocation(bundleID)) return nullptr;
  const std::optional<std::string> png = services_.workspace.applicationIconPNG(bundleID);
  AppIcon icon = png ? renderIcon(*png) : nullptr;
  appIcons_.emplace(bundleID, icon);
  return icon;
}

DrovanelKit::StatsSummary SettingsModel::summary() const {
  return DrovanelKit::StatsSummary(stats_);
}

std::string SettingsModel::version() const {
  return services_.bundle.shortVersion().value_or("dev");
}

std::string SettingsModel::build() const { return services_.bundle.version().value_or(""); }

}  // namespace Drovanel

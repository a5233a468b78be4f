#include "SettingsStore.h"

#include <map>
#include <utility>

#include "JsonRead.h"
#include "drovanel/base/atomic_file.h"
#include "drovanel/base/data_dir.h"
#include "drovanel/base/json.h"

namespace DrovanelKit {

namespace {

namespace json = drovanel_core::base::json;
namespace atomic_file = drovanel_core::base::atomic_file;

constexpr std::string_view kFileName = "settings.json";

void readBool(const json::J& object, std::string_view key, bool& field) {
  if (const json::J* v = object.get(key)) field = v->as_bool().value_or(field);
}

void readList(const json::J& object, std::string_view key, std::vector<std::string>& field) {
  const json::J* v = object.get(key);
  const json::Array* items = v ? v->as_array() : nullptr;
  if (!items) return;
  std::vector<std::string> list;
  for (const json::J& item : *items) {
    const std::string* s = item.as_string();
    if (!s) return;
    list.push_back(*s);
  }
  field = std::move(list);
}

std::string boolText(bool b) { return b ? "true" : "false"; }

std::string listText(const std::vector<std::string>& list) {
  std::string out = "[";
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += ", ";
    json::esc_into(list[i], out);
  }
  return out + "]";
}

}  // namespace

std::optional<DrovSettings> DrovSettings::fromJSON(std::string_view text) {
  std::optional<json::J> v = json::parse(text);
  if (!v || !v->is_object()) return std::nullopt;
  DrovSettings s;
  readBool(*v, "enabled", s.enabled);
  if (const json::J* k = v->get("toggleKey"); k && k->as_string()) {
    s.toggleKey = toggleKeyChoice(*k->as_string()).value_or(s.toggleKey);
  }
  readBool(*v, "fastSwitch", s.fastSwitch);
  readBool(*v, "routeF18", s.routeF18);
  readBool(*v, "showIndicator", s.showIndicator);
  readBool(*v, "launchAtLogin", s.launchAtLogin);
  readList(*v, "userDisabledApps", s.userDisabledApps);
  readList(*v, "userEnabledDefaultOff", s.userEnabledDefaultOff);
  readBool(*v, "onboardingDone", s.onboardingDone);
  if (const json::J* t = v->get("theme")) s.theme = JsonRead::integer(*t).value_or(s.theme);
  return s;
}

std::string DrovSettings::toJSON() const {
  // Member texts by key; the map gives the sorted order.
  const std::map<std::string_view, std::string> members{
      {"enabled", boolText(enabled)},
      {"toggleKey", json::esc(rawValue(toggleKey))},
      {"fastSwitch", boolText(fastSwitch)},
      {"routeF18", boolText(routeF18)},
      {"showIndicator", boolText(showIndicator)},
      {"launchAtLogin", boolText(launchAtLogin)},
      {"userDisabledApps", listText(userDisabledApps)},
      {"userEnabledDefaultOff", listText(userEnabledDefaultOff)},
      {"onboardingDone", boolText(onboardingDone)},
      {"theme", std::to_string(theme)},
  };
  std::string out = "{\n";
  for (auto it = members.begin(); it != members.end(); ++it) {
    out += "  ";
    json::esc_into(it->first, out);
    out += ": " + it->second;
    out += std::next(it) == members.end() ? "\n" : ",\n";
  }
  return out + "}\n";
}

std::filesystem::path SettingsStore::defaultDir() {
  return drovanel_core::base::data_dir::resolve().path;
}

namespace {

// The file's settings; nothing when it is missing or cannot be read.
// malformed: it is a regular file that does not hold settings.
std::optional<DrovSettings> readFile(const std::filesystem::path& dir, bool& malformed) {
  std::string text;
  malformed = false;
  switch (atomic_file::read((dir / kFileName).string(), text, SettingsStore::maxFileSize)) {
    case atomic_file::Read::Missing:
    case atomic_file::Read::Failed: return std::nullopt;
    case atomic_file::Read::TooLarge: malformed = true; return std::nullopt;
    case atomic_file::Read::Ok: break;
  }
  std::optional<DrovSettings> s = DrovSettings::fromJSON(text);
  malformed = !s;
  return s;
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path dir) : dir_(std::move(dir)) {
  drovanel_core::base::data_dir::open(dir_);
  settings_ = readFile(dir_, malformedFile_).value_or(DrovSettings{});
}

SettingsWrite SettingsStore::update(const std::function<void(DrovSettings&)>& body) {
  DrovSettings next = settings_;
  body(next);
  return replace(std::move(next));
}

SettingsWrite SettingsStore::setApp(std::string_view bundleID, bool disabled) {
  AppPolicy p = policy();
  p.setDisabled(disabled, bundleID);
  DrovSettings next = settings_;
  next.userDisabledApps.assign(p.userDisabled.begin(), p.userDisabled.end());
  next.userEnabledDefaultOff.assign(p.userEnabledOverrides.begin(), p.userEnabledOverrides.end());
  return replace(std::move(next));
}

AppPolicy SettingsStore::policy() const {
  AppPolicy p;
  p.userDisabled.insert(settings_.userDisabledApps.begin(), settings_.userDisabledApps.end());
  p.userEnabledOverrides.insert(settings_.userEnabledDefaultOff.begin(),
                                settings_.userEnabledDefaultOff.end());
  return p;
}

SettingsWrite SettingsStore::replace(DrovSettings next) {
  if (next == settings_) return SettingsWrite::unchanged;
  // Only settings that reached the disk are kept and announced, so what
  // the callback saw is what the input method reads.
  DrovSettings previous = std::exchange(settings_, std::move(next));
  if (!save()) {
    settings_ = std::move(previous);
    return SettingsWrite::failed;
  }
  if (onChange_) onChange_(settings_);
  return SettingsWrite::saved;
}

bool SettingsStore::save() const {
  if (malformedFile_) {
    // Another program may have mended it since.
    bool still = false;
    readFile(dir_, still);
    if (still && !atomic_file::set_aside(dir_.string(), kFileName)) return false;
    malformedFile_ = false;
  }
  return atomic_file::write(dir_.string(), kFileName, settings_.toJSON());
}

}  // namespace DrovanelKit

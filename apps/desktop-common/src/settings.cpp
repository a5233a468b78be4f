#include "settings.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace drovanel_desktop::store {

namespace json = drovanel_core::base::json;

namespace {

constexpr std::array<std::string_view, 26> kDefaultOff = {
    // terminals and shells
    "cmd.exe", "conhost.exe", "openconsole.exe", "windowsterminal.exe", "powershell.exe",
    "pwsh.exe", "mintty.exe", "alacritty.exe", "wezterm-gui.exe", "tabby.exe", "hyper.exe",
    "warp.exe",
    // editors and development environments
    "code.exe", "code - insiders.exe", "cursor.exe", "windsurf.exe", "zed.exe", "sublime_text.exe",
    "devenv.exe", "idea64.exe", "pycharm64.exe", "webstorm64.exe", "goland64.exe", "rider64.exe",
    "clion64.exe", "studio64.exe"};

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

void read_bool(const json::J& o, std::string_view key, bool& field) {
  if (const json::J* v = o.get(key)) field = v->as_bool().value_or(field);
}

// Truncated toward zero; NaN reads 0.
double truncated(double d) { return std::isnan(d) ? 0.0 : std::trunc(d); }

void sort_unique(std::vector<std::string>& list) {
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
}

std::vector<std::string> read_apps(const json::J& o, std::string_view key) {
  std::vector<std::string> out;
  const json::J* v = o.get(key);
  const json::Array* items = v ? v->as_array() : nullptr;
  if (!items) return out;
  for (const json::J& item : *items) {
    const std::string* s = item.as_string();
    if (!s) continue;
    std::string name = normalise_app(*s);
    if (!name.empty()) out.push_back(std::move(name));
  }
  sort_unique(out);
  return out;
}

std::string list_json(const std::vector<std::string>& list) {
  std::string out = "[";
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) out += ", ";
    json::esc_into(list[i], out);
  }
  out += ']';
  return out;
}

bool contains(const std::vector<std::string>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

void remove(std::vector<std::string>& list, std::string_view name) {
  list.erase(std::remove(list.begin(), list.end(), name), list.end());
}

}  // namespace

std::string normalise_app(std::string_view app) {
  while (!app.empty() && is_blank(app.front())) app.remove_prefix(1);
  while (!app.empty() && is_blank(app.back())) app.remove_suffix(1);
  if (const auto cut = app.find_last_of("/\\"); cut != std::string_view::npos) {
    app.remove_prefix(cut + 1);
  }
  std::string out(app);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool default_off(std::string_view normalised_app) {
  return std::find(kDefaultOff.begin(), kDefaultOff.end(), normalised_app) != kDefaultOff.end();
}

Settings Settings::from_json(std::string_view text) {
  const std::optional<json::J> v = json::parse(text);
  return from_object(v && v->is_object() ? &*v : nullptr);
}

Settings Settings::from_object(const json::J* o) {
  Settings s;
  if (!o || !o->is_object()) return s;
  read_bool(*o, "auto_switch", s.auto_switch);
  read_bool(*o, "convert_hotkey", s.convert_hotkey);
  if (const json::J* k = o->get("toggle_key"); k && k->as_string()) {
    s.toggle_key = ToggleKey::hangul;
    for (std::size_t i = 1; i < kToggleKeyNames.size(); ++i) {
      if (*k->as_string() == kToggleKeyNames[i]) s.toggle_key = static_cast<ToggleKey>(i);
    }
  }
  if (const json::J* t = o->get("theme"); t && t->as_number()) {
    s.theme = static_cast<std::uint8_t>(std::clamp(truncated(*t->as_number()), 0.0, 2.0));
  }
  if (const json::J* l = o->get("start_lang"); l && l->as_number()) {
    s.start_lang = truncated(*l->as_number()) > 0 ? 1 : 0;
  }
  s.off_apps = read_apps(*o, "off_apps");
  s.on_apps = read_apps(*o, "on_apps");
  return s;
}

std::vector<Member> Settings::members() const {
  const auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
  return {{"version", "1"},
          {"auto_switch", flag(auto_switch)},
          {"toggle_key", json::esc(kToggleKeyNames[static_cast<std::size_t>(toggle_key)])},
          {"convert_hotkey", flag(convert_hotkey)},
          {"theme", std::to_string(theme)},
          {"start_lang", std::to_string(start_lang)},
          {"off_apps", list_json(off_apps)},
          {"on_apps", list_json(on_apps)}};
}

std::string Settings::to_json() const { return pretty_object(members()); }

bool Settings::app_off(std::string_view app) const {
  const std::string name = normalise_app(app);
  if (name.empty()) return false;
  if (contains(off_apps, name)) return true;
  return default_off(name) && !contains(on_apps, name);
}

void Settings::set_app_off(std::string_view app, bool off) {
  const std::string name = normalise_app(app);
  if (name.empty()) return;
  remove(off_apps, name);
  remove(on_apps, name);
  if (!default_off(name) && off) {
    off_apps.push_back(name);
    sort_unique(off_apps);
  } else if (default_off(name) && !off) {
    on_apps.push_back(name);
    sort_unique(on_apps);
  }
}

}  // namespace drovanel_desktop::store

#include "SyncMac.h"

#include <algorithm>

namespace DrovanelKit::SyncMac {

namespace {

const JSONValue* member(const SyncRegisterValues& regs, std::string_view key) {
  auto it = regs.find(key);
  return it == regs.end() ? nullptr : &it->second;
}

}  // namespace

SyncLocal local(const DrovSettings& settings, const DrovEngine::UserDict& dict) {
  SyncLocal out;
  out.words.emplace("keep", SyncWordSet(dict.keep.begin(), dict.keep.end()));
  out.words.emplace("force", SyncWordSet(dict.force.begin(), dict.force.end()));
  const std::int64_t theme = std::clamp<std::int64_t>(settings.theme, 0, themes.size() - 1);
  out.registers["settings"] = {
      {"auto_switch", {settings.enabled}},
      {"toggle_key_mac", {rawValue(settings.toggleKey)}},
      {"theme", {themes[static_cast<std::size_t>(theme)]}},
  };
  return out;
}

std::optional<DrovEngine::UserDict> words(std::string_view json) {
  std::optional<JSONValue> v = JSONValue::parse(json);
  if (!v || !v->object()) return std::nullopt;
  return DrovEngine::parseUserDict(json);
}

bool apply(const SyncRegisterValues& regs, DrovSettings& settings) {
  const DrovSettings before = settings;
  if (const JSONValue* v = member(regs, "auto_switch"); v && v->boolean()) {
    settings.enabled = *v->boolean();
  }
  if (const JSONValue* v = member(regs, "toggle_key_mac"); v && v->string()) {
    settings.toggleKey = toggleKeyChoice(*v->string()).value_or(settings.toggleKey);
  }
  if (const JSONValue* v = member(regs, "theme"); v && v->string()) {
    auto it = std::find(themes.begin(), themes.end(), *v->string());
    if (it != themes.end()) settings.theme = it - themes.begin();
  }
  return settings != before;
}

void applyWords(const WordPlan& plan, DrovEngine& engine) {
  for (const std::string& word : plan.forget) engine.forgetWord(word);
  if (std::optional<std::string> json = plan.importJSON()) engine.importUserDict(*json);
  engine.flush();
}

}  // namespace DrovanelKit::SyncMac

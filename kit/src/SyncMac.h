#pragma once
// The companion's own state as the sync document sees it: the settings
// registers of section "settings" and the user dictionary's keep and force
// lists, and the way back into the settings and the engine.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "DrovEngine.h"
#include "JSONValue.h"
#include "SettingsStore.h"
#include "SyncDoc.h"

namespace DrovanelKit::SyncMac {

// By the integer stored in DrovSettings::theme.
inline constexpr std::array<std::string_view, 3> themes{"system", "light", "dark"};

// The words of both lists and the three registers "auto_switch",
// "toggle_key_mac" and "theme", without stamps.
SyncLocal local(const DrovSettings& settings, const DrovEngine::UserDict& dict);
// Nothing when the dictionary's text is no JSON object.
std::optional<DrovEngine::UserDict> words(std::string_view json);
// Takes the registers that hold a value of their form; true when the
// settings changed.
bool apply(const SyncRegisterValues& regs, DrovSettings& settings);
// Forgets first, then imports the additions, then flushes.
void applyWords(const WordPlan& plan, DrovEngine& engine);

}  // namespace DrovanelKit::SyncMac

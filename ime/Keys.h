#pragma once
// The key codes the controller routes and the characters of a US keyboard,
// in KeyMap's key-code space: KeyMap's typing keys and the keypad.
#include <array>
#include <cstdint>
#include <optional>

#include "KeyMap.h"

namespace DrovanelIME::Keys {

namespace KeyMap = DrovanelKit::KeyMap;

inline constexpr std::uint16_t backspace = KeyMap::backspace;
inline constexpr std::uint16_t returnKey = KeyMap::returnKey;
inline constexpr std::uint16_t keypadEnter = KeyMap::keypadEnter;
inline constexpr std::uint16_t tab = KeyMap::tab;
inline constexpr std::uint16_t space = KeyMap::space;
inline constexpr std::uint16_t capsLock = KeyMap::capsLock;
inline constexpr std::uint16_t rightCommand = KeyMap::rightCommand;
inline constexpr std::uint16_t langHangul = KeyMap::langHangul;

// Arrows, home, end, page up, page down, forward delete, escape.
inline constexpr const auto& navigation = KeyMap::navigation;
using KeyMap::isNavigation;

using KeyMap::KeyChars;
inline constexpr std::size_t tableSize = 63;

// The typing keys and the keypad, ordered by key code.
const std::array<KeyChars, tableSize>& table();

// Shift, or caps lock on a letter, gives the shifted character; none for
// a key outside the table.
std::optional<std::uint32_t> codepoint(std::uint16_t keyCode, bool shift, bool capsLock);

}  // namespace DrovanelIME::Keys

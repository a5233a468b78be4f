#include "KeyMap.h"

#include <algorithm>

namespace DrovanelKit::KeyMap {

constexpr std::array<KeyChars, 47> table{{
    {0, 'a', 'A'},   {1, 's', 'S'},  {2, 'd', 'D'},   {3, 'f', 'F'},  {4, 'h', 'H'},
    {5, 'g', 'G'},   {6, 'z', 'Z'},  {7, 'x', 'X'},   {8, 'c', 'C'},  {9, 'v', 'V'},
    {11, 'b', 'B'},  {12, 'q', 'Q'}, {13, 'w', 'W'},  {14, 'e', 'E'}, {15, 'r', 'R'},
    {16, 'y', 'Y'},  {17, 't', 'T'}, {18, '1', '!'},  {19, '2', '@'}, {20, '3', '#'},
    {21, '4', '$'},  {22, '6', '^'}, {23, '5', '%'},  {24, '=', '+'}, {25, '9', '('},
    {26, '7', '&'},  {27, '-', '_'}, {28, '8', '*'},  {29, '0', ')'}, {30, ']', '}'},
    {31, 'o', 'O'},  {32, 'u', 'U'}, {33, '[', '{'},  {34, 'i', 'I'}, {35, 'p', 'P'},
    {37, 'l', 'L'},  {38, 'j', 'J'}, {39, '\'', '"'}, {40, 'k', 'K'}, {41, ';', ':'},
    {42, '\\', '|'}, {43, ',', '<'}, {44, '/', '?'},  {45, 'n', 'N'}, {46, 'm', 'M'},
    {47, '.', '>'},  {50, '`', '~'},
}};

static_assert(std::is_sorted(table.begin(), table.end(), [](const KeyChars& a, const KeyChars& b) {
  return a.keyCode < b.keyCode;
}));

bool isNavigation(std::uint16_t keyCode) {
  return std::find(navigation.begin(), navigation.end(), keyCode) != navigation.end();
}

bool isLanguageKey(std::uint16_t keyCode, bool shift, bool control, bool option, bool command,
                   bool controlSpace, bool fast, bool routeF18) {
  if (option || command) return false;
  if (keyCode == space) return (control && !shift && controlSpace) || (fast && shift && !control);
  if (shift || control) return false;
  switch (keyCode) {
    case langHangul: return true;
    case f18: return fast;
    case f19: return fast && routeF18;
    default: return false;
  }
}

std::optional<std::uint32_t> codepoint(std::uint16_t keyCode, bool shift, bool capsLock) {
  switch (keyCode) {
    case returnKey:
    case keypadEnter: return 10;
    case tab: return 9;
    case space: return 32;
    case backspace: return 8;
    default: break;
  }
  auto it =
      std::lower_bound(table.begin(), table.end(), keyCode,
                       [](const KeyChars& k, std::uint16_t code) { return k.keyCode < code; });
  if (it == table.end() || it->keyCode != keyCode) return std::nullopt;
  bool letter = it->unshifted >= 'a' && it->unshifted <= 'z';
  return shift != (capsLock && letter) ? it->shifted : it->unshifted;
}

}  // namespace DrovanelKit::KeyMap

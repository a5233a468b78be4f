#include "Keys.h"

#include <algorithm>

namespace DrovanelIME::Keys {

namespace {

// The keypad's keys type the same character with and without shift.
constexpr std::array<KeyChars, 16> keypad{{
    {65, '.', '.'},
    {67, '*', '*'},
    {69, '+', '+'},
    {75, '/', '/'},
    {78, '-', '-'},
    {81, '=', '='},
    {82, '0', '0'},
    {83, '1', '1'},
    {84, '2', '2'},
    {85, '3', '3'},
    {86, '4', '4'},
    {87, '5', '5'},
    {88, '6', '6'},
    {89, '7', '7'},
    {91, '8', '8'},
    {92, '9', '9'},
}};
static_assert(KeyMap::table.size() + keypad.size() == tableSize);

bool byCode(const KeyChars& a, const KeyChars& b) { return a.keyCode < b.keyCode; }

}  // namespace

const std::array<KeyChars, tableSize>& table() {
  static const std::array<KeyChars, tableSize> rows = [] {
    std::array<KeyChars, tableSize> r{};
    std::merge(KeyMap::table.begin(), KeyMap::table.end(), keypad.begin(), keypad.end(), r.begin(),
               byCode);
    return r;
  }();
  return rows;
}

std::optional<std::uint32_t> codepoint(std::uint16_t keyCode, bool shift, bool capsLock) {
  const std::array<KeyChars, tableSize>& rows = table();
  auto it = std::lower_bound(rows.begin(), rows.end(), KeyChars{keyCode, 0, 0}, byCode);
  if (it == rows.end() || it->keyCode != keyCode) return std::nullopt;
  const bool letter = it->unshifted >= 'a' && it->unshifted <= 'z';
  return shift != (capsLock && letter) ? it->shifted : it->unshifted;
}

}  // namespace DrovanelIME::Keys

#include "keymap.h"

#include <gtest/gtest.h>

#include <string>

namespace km = drovanel_desktop::keymap;
using drovanel_desktop::store::ToggleKey;

namespace {

constexpr km::Options kDefault{};
constexpr km::Options kShiftSpace{ToggleKey::shift_space, true};
constexpr km::Options kCaps{ToggleKey::caps_lock, true};
constexpr km::Options kRightAlt{ToggleKey::right_alt, true};
constexpr km::Options kNoConvert{ToggleKey::shift_space, false};

constexpr std::uint32_t S = km::kShift, L = km::kCapsLock, C = km::kControl, A = km::kAlt,
                        M = km::kCommand;

km::Key ch(char32_t c) { return {km::kCharacter, c}; }
km::Key kind(std::uint8_t k) { return {k, 0}; }

std::string show(const km::Key& k) {
  return std::to_string(k.kind) + "/" + std::to_string(static_cast<std::uint32_t>(k.code));
}

TEST(KeymapPairs, TwentyOneRowsBothWays) {
  const std::string unshifted = "',-./0123456789;=[\\]`", shifted = "\"<_>?)!@#$%^&*(:+{|}~";
  ASSERT_EQ(unshifted.size(), 21u);
  for (std::size_t i = 0; i < unshifted.size(); ++i) {
    for (const char c : {unshifted[i], shifted[i]}) {
      const auto p = km::us_pair(static_cast<unsigned char>(c));
      ASSERT_TRUE(p) << c;
      EXPECT_EQ(p->unshifted, unshifted[i]);
      EXPECT_EQ(p->shifted, shifted[i]);
    }
  }
  for (const char32_t c : {U'a', U'A', U' ', U'€', U'\0'}) EXPECT_FALSE(km::us_pair(c));
}

TEST(KeymapDecide, SpaceBySettingsAndModifiers) {
  const struct {
    km::Options o;
    std::uint32_t mods;
    std::uint8_t want;
  } cases[] = {
      {kDefault, 0, km::kSpace},
      {kDefault, S, km::kSpace},
      {kDefault, C | A, km::kConvert},
      {kDefault, C, km::kShortcut},
      {kDefault, C | A | S, km::kShortcut},
      {kDefault, C | A | M, km::kShortcut},
      {kDefault, A, km::kShortcut},
      {kDefault, M, km::kShortcut},
      {kDefault, L, km::kSpace},
      {kShiftSpace, S, km::kToggle},
      {kShiftSpace, S | L, km::kToggle},
      {kShiftSpace, S | A, km::kShortcut},
      {kShiftSpace, S | C, km::kShortcut},
      {kShiftSpace, C | A, km::kConvert},
      {kNoConvert, C | A, km::kShortcut},
      {kNoConvert, S, km::kToggle},
      {kNoConvert, S | C, km::kShortcut},
      {kNoConvert, C, km::kShortcut},
      {kNoConvert, 0, km::kSpace},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(km::decide(std::nullopt, c.mods, c.o, true), kind(c.want))
        << static_cast<int>(c.o.toggle_key) << " " << c.o.convert_hotkey << " " << c.mods;
  }
}

TEST(KeymapDecide, CharactersByShiftAndCapsLock) {
  const struct {
    std::optional<char32_t> c;
    std::uint32_t mods;
    km::Options o;
    km::Key want;
  } cases[] = {
      {U'a', 0, kDefault, ch('a')},
      {U'a', S, kDefault, ch('A')},
      {U'a', L, kDefault, ch('A')},
      {U'a', S | L, kDefault, ch('a')},
      {U'a', L, kCaps, ch('a')},
      {U'a', S | L, kCaps, ch('A')},
      {U'1', S, kDefault, ch('!')},
      {U'!', 0, kDefault, ch('1')},
      {U'/', S | L, kDefault, ch('?')},
      {U'`', S, kDefault, ch('~')},
      {U'한', S, kDefault, ch(U'한')},
      {U'A', 0, kDefault, ch('A')},
      {U'a', C, kDefault, kind(km::kShortcut)},
      {U'a', A, kDefault, kind(km::kShortcut)},
      {U'a', M, kDefault, kind(km::kShortcut)},
      {std::nullopt, 0, kDefault, kind(km::kIgnored)},
      {std::nullopt, C, kDefault, kind(km::kShortcut)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(show(km::decide(c.c, c.mods, c.o, false)), show(c.want))
        << static_cast<std::uint32_t>(c.c.value_or(0)) << " " << c.mods;
  }
}

// IBus state bits and keysyms used below.
constexpr std::uint32_t kIbusShift = 1, kIbusLock = 2, kIbusControl = 4, kIbusMod1 = 8,
                        kIbusMod4 = 0x40, kIbusRelease = 1u << 30;

TEST(KeymapIbus, EveryPositionRow) {
  const struct {
    std::uint32_t first;
    std::string row;
  } rows[] = {{2, "1234567890-="},
              {16, "qwertyuiop[]"},
              {30, "asdfghjkl;'`"},
              {43, "\\zxcvbnm,./"},
              {86, "\\"}};
  for (const auto& r : rows) {
    for (std::size_t i = 0; i < r.row.size(); ++i) {
      const std::uint32_t code = r.first + static_cast<std::uint32_t>(i);
      const char32_t c = static_cast<unsigned char>(r.row[i]);
      // The keysym of another layout does not matter.
      EXPECT_EQ(km::classify_ibus(0x6B0, code, 0, kDefault), ch(c)) << code;
      EXPECT_EQ(km::classify_ibus(0x6B0, code, kIbusShift, kDefault),
                km::decide(c, S, kDefault, false))
          << code;
      EXPECT_EQ(km::classify_ibus(0x6B0, code, kIbusControl, kDefault), kind(km::kShortcut));
    }
  }
}

TEST(KeymapIbus, Keys) {
  const struct {
    const char* what;
    std::uint32_t keysym, keycode, state;
    km::Options o;
    km::Key want;
  } cases[] = {
      {"A keysym implies shift", 'A', 0, 0, kDefault, ch('A')},
      {"A keysym with caps lock", 'A', 0, kIbusLock, kDefault, ch('A')},
      {"caps lock as toggle key", 'A', 30, kIbusLock, kCaps, ch('a')},
      {"! keysym is shifted 1", '!', 0, 0, kDefault, ch('!')},
      {"; keysym keeps the state's shift", ';', 0, kIbusShift, kDefault, ch(':')},
      {"a digit keysym", '7', 0, 0, kDefault, ch('7')},
      {"a keysym with control", 'x', 0, kIbusControl, kDefault, kind(km::kShortcut)},
      {"a release", 'a', 30, kIbusRelease, kDefault, kind(km::kIgnored)},
      {"a released Hangul key", 0xFF31, 122, kIbusRelease, kDefault, kind(km::kIgnored)},
      {"Hangul keysym", 0xFF31, 0, 0, kDefault, kind(km::kToggle)},
      {"Hangeul key code", 0, 122, 0, kDefault, kind(km::kToggle)},
      {"caps lock, other toggle", 0xFFE5, 58, 0, kDefault, kind(km::kIgnored)},
      {"caps lock keysym as toggle", 0xFFE5, 0, 0, kCaps, kind(km::kToggle)},
      {"right alt key code", 0, 100, 0, kRightAlt, kind(km::kToggle)},
      {"AltGr keysym", 0xFE03, 0, 0, kRightAlt, kind(km::kToggle)},
      {"Alt_R keysym", 0xFFEA, 0, 0, kRightAlt, kind(km::kToggle)},
      {"right alt, other toggle", 0xFFEA, 100, 0, kDefault, kind(km::kIgnored)},
      {"left shift", 0xFFE1, 42, 0, kDefault, kind(km::kIgnored)},
      {"super key", 0xFFEB, 125, 0, kDefault, kind(km::kIgnored)},
      {"num lock code", 0, 69, 0, kDefault, kind(km::kIgnored)},
      {"ISO lock keysym", 0xFE0F, 0, 0, kDefault, kind(km::kIgnored)},
      {"space key code", ' ', 57, 0, kDefault, kind(km::kSpace)},
      {"space keysym", ' ', 0, 0, kDefault, kind(km::kSpace)},
      {"shift space", ' ', 57, kIbusShift, kShiftSpace, kind(km::kToggle)},
      {"ctrl alt space", ' ', 57, kIbusControl | kIbusMod1, kDefault, kind(km::kConvert)},
      {"ctrl alt space, no hotkey", ' ', 57, kIbusControl | kIbusMod1, kNoConvert,
       kind(km::kShortcut)},
      {"super space", ' ', 57, kIbusMod4, kDefault, kind(km::kShortcut)},
      {"hyper space", ' ', 57, 0x8000000, kDefault, kind(km::kShortcut)},
      {"meta letter", 'a', 30, 0x10000000, kDefault, kind(km::kShortcut)},
      {"super bit letter", 'a', 30, 0x4000000, kDefault, kind(km::kShortcut)},
      {"keypad 5", 0xFFB5, 76, 0, kDefault, ch('5')},
      {"keypad 0", 0xFFB0, 82, 0, kDefault, ch('0')},
      {"keypad *", 0xFFAA, 55, 0, kDefault, ch('*')},
      {"keypad +", 0xFFAB, 78, 0, kDefault, ch('+')},
      {"keypad -", 0xFFAD, 74, 0, kDefault, ch('-')},
      {"keypad .", 0xFFAE, 83, 0, kDefault, ch('.')},
      {"keypad /", 0xFFAF, 98, 0, kDefault, ch('/')},
      {"keypad enter", 0xFF8D, 96, 0, kDefault, kind(km::kEnter)},
      {"keypad home", 0xFF95, 71, 0, kDefault, kind(km::kNavigation)},
      {"keypad delete", 0xFF9F, 83, 0, kDefault, kind(km::kNavigation)},
      {"a printable keysym on a keypad code", '5', 76, 0, kDefault, kind(km::kIgnored)},
      {"keypad with control", 0xFFB5, 76, kIbusControl, kDefault, kind(km::kIgnored)},
      {"backspace code", 0xFF08, 14, 0, kDefault, kind(km::kBackspace)},
      {"tab code", 0xFF09, 15, 0, kDefault, kind(km::kTab)},
      {"enter code", 0xFF0D, 28, 0, kDefault, kind(km::kEnter)},
      {"backspace keysym", 0xFF08, 0, 0, kDefault, kind(km::kBackspace)},
      {"tab keysym", 0xFF09, 0, 0, kDefault, kind(km::kTab)},
      {"return keysym", 0xFF0D, 0, 0, kDefault, kind(km::kEnter)},
      {"ctrl backspace", 0xFF08, 14, kIbusControl, kDefault, kind(km::kShortcut)},
      {"ctrl keypad enter code", 0, 96, kIbusControl, kDefault, kind(km::kShortcut)},
      {"escape", 0xFF1B, 1, 0, kDefault, kind(km::kNavigation)},
      {"left arrow", 0xFF51, 105, 0, kDefault, kind(km::kNavigation)},
      {"home code", 0, 102, 0, kDefault, kind(km::kNavigation)},
      {"delete code", 0, 111, 0, kDefault, kind(km::kNavigation)},
      {"hanja code", 0, 123, 0, kDefault, kind(km::kNavigation)},
      {"compose code", 0, 127, 0, kDefault, kind(km::kNavigation)},
      {"Hangul_Hanja keysym", 0xFF34, 0, 0, kDefault, kind(km::kNavigation)},
      {"insert keysym", 0xFF63, 0, 0, kDefault, kind(km::kNavigation)},
      {"delete keysym", 0xFFFF, 0, 0, kDefault, kind(km::kNavigation)},
      {"ctrl arrow", 0xFF51, 105, kIbusControl, kDefault, kind(km::kShortcut)},
      {"F1", 0xFFBE, 59, 0, kDefault, kind(km::kShortcut)},
      {"F11", 0, 87, 0, kDefault, kind(km::kShortcut)},
      {"F12", 0, 88, 0, kDefault, kind(km::kShortcut)},
      {"F24 code", 0, 194, 0, kDefault, kind(km::kShortcut)},
      {"F35 keysym", 0xFFE0, 0, 0, kDefault, kind(km::kShortcut)},
      {"alt F4", 0xFFC1, 62, kIbusMod1, kDefault, kind(km::kShortcut)},
      {"an unknown code", 0, 200, 0, kDefault, kind(km::kIgnored)},
      {"an unknown code with alt", 0, 200, kIbusMod1, kDefault, kind(km::kIgnored)},
      {"an unknown keysym", 0x1000000, 0, 0, kDefault, kind(km::kIgnored)},
      {"nothing", 0, 0, 0, kDefault, kind(km::kIgnored)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(show(km::classify_ibus(c.keysym, c.keycode, c.state, c.o)), show(c.want)) << c.what;
  }
}

TEST(KeymapVk, Keys) {
  constexpr std::uint32_t E = km::kVkExtended;
  const struct {
    const char* what;
    std::uint32_t vk, flags;
    km::Options o;
    km::Key want;
  } cases[] = {
      {"Hangul", 21, 0, kDefault, kind(km::kToggle)},
      {"alt without extended bit", 18, 0, kRightAlt, kind(km::kIgnored)},
      {"alt with extended bit", 18, E, kRightAlt, kind(km::kToggle)},
      {"extended alt, other toggle", 18, E, kDefault, kind(km::kIgnored)},
      {"right menu", 165, 0, kRightAlt, kind(km::kToggle)},
      {"right menu, other toggle", 165, 0, kDefault, kind(km::kIgnored)},
      {"caps lock as toggle", 20, 0, kCaps, kind(km::kToggle)},
      {"caps lock with right alt", 20, 0, kRightAlt, kind(km::kIgnored)},
      {"shift", 16, 0, kDefault, kind(km::kIgnored)},
      {"control", 17, 0, kDefault, kind(km::kIgnored)},
      {"pause", 19, 0, kDefault, kind(km::kIgnored)},
      {"junja", 23, 0, kDefault, kind(km::kIgnored)},
      {"final", 24, 0, kDefault, kind(km::kIgnored)},
      {"convert", 28, 0, kDefault, kind(km::kIgnored)},
      {"nonconvert", 29, 0, kDefault, kind(km::kIgnored)},
      {"windows keys", 91, 0, kDefault, kind(km::kIgnored)},
      {"right windows", 92, C, kDefault, kind(km::kIgnored)},
      {"num lock", 144, 0, kDefault, kind(km::kIgnored)},
      {"scroll lock", 145, 0, kDefault, kind(km::kIgnored)},
      {"left shift", 160, 0, kDefault, kind(km::kIgnored)},
      {"A", 'A', 0, kDefault, ch('a')},
      {"shift A", 'A', S, kDefault, ch('A')},
      {"caps A", 'A', L, kDefault, ch('A')},
      {"caps A, caps toggle", 'A', L, kCaps, ch('a')},
      {"Z", 'Z', 0, kDefault, ch('z')},
      {"ctrl A", 'A', C, kDefault, kind(km::kShortcut)},
      {"0", '0', 0, kDefault, ch('0')},
      {"shift 9", '9', S, kDefault, ch('(')},
      {";", 186, 0, kDefault, ch(';')},
      {"=", 187, S, kDefault, ch('+')},
      {",", 188, 0, kDefault, ch(',')},
      {"-", 189, 0, kDefault, ch('-')},
      {".", 190, 0, kDefault, ch('.')},
      {"/", 191, S, kDefault, ch('?')},
      {"`", 192, 0, kDefault, ch('`')},
      {"[", 219, 0, kDefault, ch('[')},
      {"\\", 220, 0, kDefault, ch('\\')},
      {"]", 221, S, kDefault, ch('}')},
      {"'", 222, 0, kDefault, ch('\'')},
      {"OEM 102", 226, S, kDefault, ch('|')},
      {"space", 32, 0, kDefault, kind(km::kSpace)},
      {"shift space", 32, S, kShiftSpace, kind(km::kToggle)},
      {"ctrl alt space", 32, C | A, kDefault, kind(km::kConvert)},
      {"ctrl alt space, no hotkey", 32, C | A, kNoConvert, kind(km::kShortcut)},
      {"backspace", 8, 0, kDefault, kind(km::kBackspace)},
      {"tab", 9, 0, kDefault, kind(km::kTab)},
      {"enter", 13, 0, kDefault, kind(km::kEnter)},
      {"ctrl enter", 13, C, kDefault, kind(km::kShortcut)},
      {"hanja", 25, 0, kDefault, kind(km::kNavigation)},
      {"escape", 27, 0, kDefault, kind(km::kNavigation)},
      {"page up", 33, 0, kDefault, kind(km::kNavigation)},
      {"down", 40, 0, kDefault, kind(km::kNavigation)},
      {"insert", 45, 0, kDefault, kind(km::kNavigation)},
      {"delete", 46, 0, kDefault, kind(km::kNavigation)},
      {"apps", 93, 0, kDefault, kind(km::kNavigation)},
      {"alt left", 37, A, kDefault, kind(km::kShortcut)},
      {"numpad 0", 96, 0, kDefault, ch('0')},
      {"numpad 9", 105, 0, kDefault, ch('9')},
      {"numpad *", 106, 0, kDefault, ch('*')},
      {"numpad +", 107, 0, kDefault, ch('+')},
      {"numpad separator", 108, 0, kDefault, ch(',')},
      {"numpad -", 109, 0, kDefault, ch('-')},
      {"numpad .", 110, 0, kDefault, ch('.')},
      {"numpad /", 111, 0, kDefault, ch('/')},
      {"ctrl numpad 5", 101, C, kDefault, kind(km::kShortcut)},
      {"F1", 112, 0, kDefault, kind(km::kShortcut)},
      {"F24", 135, 0, kDefault, kind(km::kShortcut)},
      {"command F5", 116, M, kDefault, kind(km::kShortcut)},
      {"browser back", 166, 0, kDefault, kind(km::kIgnored)},
      {"ctrl browser back", 166, C, kDefault, kind(km::kIgnored)},
      {"zero", 0, 0, kDefault, kind(km::kIgnored)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(show(km::classify_vk(c.vk, c.flags, c.o)), show(c.want)) << c.what;
  }
}

}  // namespace

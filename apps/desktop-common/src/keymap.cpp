/*
 * Turns raw IBus or Windows key events into a key kind and, for printable keys, the character a US
 * keyboard has at that position. Both classifiers look for toggle keys and modifiers first, pass
 * the space bar and printable positions to decide, and sort the remaining keys into groups last.
 * The order matters because a toggle such as right Alt or Caps Lock is also a modifier and would
 * otherwise be ignored. No state is kept between events; the user's settings arrive with each call
 * in Options.
 */
#include "keymap.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace drovanel_desktop::keymap {

namespace {

using store::ToggleKey;

// Digits and punctuation only, since decide changes the case of letters by arithmetic. No
// character occurs in two pairs, so a lookup has at most one answer.
constexpr std::array<Pair, 21> kUsPairs = {
    {{'\'', '"'}, {',', '<'}, {'-', '_'}, {'.', '>'}, {'/', '?'},  {'0', ')'}, {'1', '!'},
     {'2', '@'},  {'3', '#'}, {'4', '$'}, {'5', '%'}, {'6', '^'},  {'7', '&'}, {'8', '*'},
     {'9', '('},  {';', ':'}, {'=', '+'}, {'[', '{'}, {'\\', '|'}, {']', '}'}, {'`', '~'}}};

// The modifiers that turn a key into a shortcut. Shift and Caps Lock are left out because they
// only select which character is typed.
constexpr std::uint32_t kHeld = kControl | kAlt | kCommand;

// IBus modifier state bits.
namespace ibus {
// ibus_mods copies these four bits unchanged, so kShift, kCapsLock, kControl and kAlt must have
// the same values as the IBus bits.
constexpr std::uint32_t kModsOfState = 0xF;  // shift, lock, control, mod1
constexpr std::uint32_t kMod4 = 0x40;
constexpr std::uint32_t kSuper = 0x4000000;
constexpr std::uint32_t kHyper = 0x8000000;
constexpr std::uint32_t kMeta = 0x10000000;
constexpr std::uint32_t kRelease = 1u << 30;
}  // namespace ibus

// X keysyms.
namespace xk {
constexpr std::uint32_t kBackSpace = 0xFF08;
constexpr std::uint32_t kTab = 0xFF09;
constexpr std::uint32_t kReturn = 0xFF0D;
constexpr std::uint32_t kEscape = 0xFF1B;
constexpr std::uint32_t kHangul = 0xFF31;
constexpr std::uint32_t kHangulHanja = 0xFF34;
constexpr std::uint32_t kHome = 0xFF50;
constexpr std::uint32_t kBegin = 0xFF58;
constexpr std::uint32_t kInsert = 0xFF63;
constexpr std::uint32_t kKpEnter = 0xFF8D;
constexpr std::uint32_t kKpHome = 0xFF95;
constexpr std::uint32_t kKpDelete = 0xFF9F;
constexpr std::uint32_t kKpMultiply = 0xFFAA;
constexpr std::uint32_t kKpAdd = 0xFFAB;
constexpr std::uint32_t kKpSubtract = 0xFFAD;
constexpr std::uint32_t kKpDecimal = 0xFFAE;
constexpr std::uint32_t kKpDivide = 0xFFAF;
constexpr std::uint32_t kKp0 = 0xFFB0;
constexpr std::uint32_t kKp9 = 0xFFB9;
constexpr std::uint32_t kF1 = 0xFFBE;
constexpr std::uint32_t kF35 = 0xFFE0;
constexpr std::uint32_t kShiftL = 0xFFE1;
constexpr std::uint32_t kCapsLock = 0xFFE5;
constexpr std::uint32_t kAltR = 0xFFEA;
constexpr std::uint32_t kHyperR = 0xFFEE;
constexpr std::uint32_t kIsoLock = 0xFE01;
constexpr std::uint32_t kIsoLevel3Shift = 0xFE03;
constexpr std::uint32_t kIsoLastLock = 0xFE0F;
constexpr std::uint32_t kDelete = 0xFFFF;
constexpr std::uint32_t kSpace = 0x20;
constexpr std::uint32_t kFirstPrintable = 0x21;
constexpr std::uint32_t kLastPrintable = 0x7E;
}  // namespace xk

// Linux input key codes.
namespace kc {
constexpr std::uint32_t kEsc = 1;
constexpr std::uint32_t kBackspace = 14;
constexpr std::uint32_t kTab = 15;
constexpr std::uint32_t kEnter = 28;
constexpr std::uint32_t kLeftCtrl = 29;
constexpr std::uint32_t kLeftShift = 42;
constexpr std::uint32_t kRightShift = 54;
constexpr std::uint32_t kLeftAlt = 56;
constexpr std::uint32_t kSpace = 57;
constexpr std::uint32_t kCapsLock = 58;
constexpr std::uint32_t kF1 = 59;
constexpr std::uint32_t kF10 = 68;
constexpr std::uint32_t kNumLock = 69;
constexpr std::uint32_t kScrollLock = 70;
constexpr std::uint32_t kKp7 = 71;
constexpr std::uint32_t kKpDot = 83;
constexpr std::uint32_t kIso102nd = 86;
constexpr std::uint32_t kF11 = 87;
constexpr std::uint32_t kF12 = 88;
constexpr std::uint32_t kKpEnter = 96;
constexpr std::uint32_t kRightCtrl = 97;
constexpr std::uint32_t kRightAlt = 100;
constexpr std::uint32_t kHome = 102;
constexpr std::uint32_t kDelete = 111;
constexpr std::uint32_t kHangeul = 122;
constexpr std::uint32_t kHanja = 123;
constexpr std::uint32_t kLeftMeta = 125;
constexpr std::uint32_t kRightMeta = 126;
constexpr std::uint32_t kCompose = 127;
constexpr std::uint32_t kF13 = 183;
constexpr std::uint32_t kF24 = 194;
}  // namespace kc

// Windows virtual keys.
namespace vk {
constexpr std::uint32_t kBack = 8;
constexpr std::uint32_t kTab = 9;
constexpr std::uint32_t kReturn = 13;
constexpr std::uint32_t kShift = 16;
constexpr std::uint32_t kMenu = 18;
constexpr std::uint32_t kCapital = 20;
constexpr std::uint32_t kHangul = 21;
constexpr std::uint32_t kJunja = 23;
constexpr std::uint32_t kFinal = 24;
constexpr std::uint32_t kHanja = 25;
constexpr std::uint32_t kEscape = 27;
constexpr std::uint32_t kConvert = 28;
constexpr std::uint32_t kNonConvert = 29;
constexpr std::uint32_t kSpace = 32;
constexpr std::uint32_t kPrior = 33;
constexpr std::uint32_t kDown = 40;
constexpr std::uint32_t kInsert = 45;
constexpr std::uint32_t kDelete = 46;
constexpr std::uint32_t kLWin = 91;
constexpr std::uint32_t kRWin = 92;
constexpr std::uint32_t kApps = 93;
constexpr std::uint32_t kNumpad0 = 96;
constexpr std::uint32_t kNumpad9 = 105;
constexpr std::uint32_t kDivide = 111;
constexpr std::uint32_t kF1 = 112;
constexpr std::uint32_t kF24 = 135;
constexpr std::uint32_t kNumLock = 144;
constexpr std::uint32_t kScroll = 145;
constexpr std::uint32_t kLShift = 160;
constexpr std::uint32_t kRMenu = 165;
constexpr std::uint32_t kOem102 = 226;
}  // namespace vk

// Both ends are included.
bool in(std::uint32_t v, std::uint32_t first, std::uint32_t last) {
  return v >= first && v <= last;
}

bool is_letter(char32_t c) { return c >= 'a' && c <= 'z'; }

// The US character at a Linux key code's position; 0 for other codes.
char32_t position_char(std::uint32_t keycode) {
  // Each row is indexed by key code minus the row's first code, so a string must be exactly as
  // long as its range below. Code 30 gives 'a' and code 44 gives 'z' (index 1 of the bottom row).
  // The rows cannot be joined, because codes between them belong to other keys, such as 42 for
  // left Shift.
  static constexpr std::string_view kDigitRow = "1234567890-=";
  static constexpr std::string_view kTopRow = "qwertyuiop[]";
  static constexpr std::string_view kHomeRow = "asdfghjkl;'`";
  static constexpr std::string_view kBottomRow = "\\zxcvbnm,./";
  if (in(keycode, 2, 13)) return static_cast<unsigned char>(kDigitRow[keycode - 2]);
  if (in(keycode, 16, 27)) return static_cast<unsigned char>(kTopRow[keycode - 16]);
  if (in(keycode, 30, 41)) return static_cast<unsigned char>(kHomeRow[keycode - 30]);
  if (in(keycode, 43, 53)) return static_cast<unsigned char>(kBottomRow[keycode - 43]);
  // The extra key of ISO keyboards types the same character as code 43.
  if (keycode == kc::kIso102nd) return '\\';
  return 0;
}

// The US character at a virtual key's position; 0 for other keys.
char32_t vk_char(std::uint32_t v) {
  // Letter keys carry the uppercase ASCII code, while decide expects lowercase: 81 ('Q') becomes
  // 81 - 65 + 97 = 113 ('q'). Digit keys already equal their characters.
  if (in(v, 'A', 'Z')) return v - 'A' + 'a';
  if (in(v, '0', '9')) return v;
  switch (v) {
    case 186: return ';';
    case 187: return '=';
    case 188: return ',';
    case 189: return '-';
    case 190: return '.';
    case 191: return '/';
    case 192: return '`';
    case 219: return '[';
    case 220: return '\\';
    case 221: return ']';
    case 222: return '\'';
    case vk::kOem102: return '\\';
    default: return 0;
  }
}

Key kind(std::uint8_t k) { return Key{k, 0}; }

Key character(char32_t c) { return Key{kCharacter, c}; }

// Either code is enough: the key code finds a modifier whatever keysym the layout gives it, and
// the keysym ranges find one that arrives without a known key code.
bool ibus_modifier(std::uint32_t keysym, std::uint32_t keycode) {
  static constexpr std::array<std::uint32_t, 11> kCodes = {
      kc::kLeftCtrl,   kc::kLeftShift, kc::kRightShift, kc::kLeftAlt,  kc::kCapsLock, kc::kNumLock,
      kc::kScrollLock, kc::kRightCtrl, kc::kRightAlt,   kc::kLeftMeta, kc::kRightMeta};
  return std::find(kCodes.begin(), kCodes.end(), keycode) != kCodes.end() ||
         in(keysym, xk::kShiftL, xk::kHyperR) || in(keysym, xk::kIsoLock, xk::kIsoLastLock);
}

// The key codes come in separate stretches because 69 to 86 lie between F10 and F11 and include
// the lock keys and the keypad.
bool ibus_function(std::uint32_t keysym, std::uint32_t keycode) {
  return in(keycode, kc::kF1, kc::kF10) || keycode == kc::kF11 || keycode == kc::kF12 ||
         in(keycode, kc::kF13, kc::kF24) || in(keysym, xk::kF1, xk::kF35);
}

// Besides the arrows and paging keys inside the ranges, Escape, Hanja and Compose count as
// navigation.
bool ibus_navigation(std::uint32_t keysym, std::uint32_t keycode) {
  return keycode == kc::kEsc || in(keycode, kc::kHome, kc::kDelete) || keycode == kc::kHanja ||
         keycode == kc::kCompose || keysym == xk::kEscape || keysym == xk::kHangulHanja ||
         in(keysym, xk::kHome, xk::kBegin) || keysym == xk::kInsert || keysym == xk::kDelete;
}

// A printable keysym outside the position table, as its base character and
// the shift it implies.
Key printable_keysym(char32_t c, std::uint32_t mods, const Options& o) {
  if (c >= 'A' && c <= 'Z') {
    // An uppercase keysym with neither Shift nor Caps Lock reported must have been shifted, so
    // Shift is added: 'A' with no modifiers becomes 'a' plus Shift, and decide gives 'A' back.
    // With Caps Lock on, the case is already explained and nothing is added.
    c = c - 'A' + 'a';
    if ((mods & (kShift | kCapsLock)) == 0) mods |= kShift;
  }
  if (const auto p = us_pair(c)) {
    // decide picks the side of a pair from the Shift bit alone, so without this a bare '!' would
    // come out as '1'.
    if (c == static_cast<unsigned char>(p->shifted)) mods |= kShift;
    c = static_cast<unsigned char>(p->unshifted);
  }
  return decide(c, mods, o, false);
}

// Handles what classify_ibus has left: keypad, editing, navigation and function keys. The tests
// run from specific to general, with key codes ahead of plain keysyms.
Key ibus_rest(std::uint32_t keysym, std::uint32_t keycode, std::uint32_t mods) {
  const bool function = ibus_function(keysym, keycode);
  const bool navigation = ibus_navigation(keysym, keycode);
  // Must precede the plain meanings below, so that Ctrl+Backspace is a shortcut and not a
  // Backspace.
  if (mods & kHeld) {
    const bool editing = keycode == kc::kBackspace || keycode == kc::kTab ||
                         keycode == kc::kEnter || keycode == kc::kKpEnter;
    return kind(function || navigation || editing ? kShortcut : kIgnored);
  }
  // Keypad characters skip decide, so Shift cannot turn them into the symbols of the digit row.
  // 0xFFB7 gives '0' + 7 = '7', where decide with Shift would give '&'.
  if (in(keysym, xk::kKp0, xk::kKp9)) return character('0' + (keysym - xk::kKp0));
  switch (keysym) {
    case xk::kKpMultiply: return character('*');
    case xk::kKpAdd: return character('+');
    case xk::kKpSubtract: return character('-');
    case xk::kKpDecimal: return character('.');
    case xk::kKpDivide: return character('/');
    case xk::kKpEnter: return kind(kEnter);
    default: break;
  }
  // The keysyms the keypad sends while Num Lock is off.
  if (in(keysym, xk::kKpHome, xk::kKpDelete)) return kind(kNavigation);
  if (keycode == kc::kBackspace) return kind(kBackspace);
  if (keycode == kc::kTab) return kind(kTab);
  if (keycode == kc::kEnter || keycode == kc::kKpEnter) return kind(kEnter);
  if (navigation) return kind(kNavigation);
  if (function) return kind(kShortcut);
  // Below this, the keysym decides alone, and only for events without a key code. An unmatched key
  // at a known position is ignored.
  if (keycode != 0) return kind(kIgnored);
  switch (keysym) {
    case xk::kBackSpace: return kind(kBackspace);
    case xk::kTab: return kind(kTab);
    case xk::kReturn: return kind(kEnter);
    default: return kind(kIgnored);
  }
}

}  // namespace

std::optional<Pair> us_pair(char32_t c) {
  for (const Pair& p : kUsPairs) {
    const char32_t unshifted = static_cast<unsigned char>(p.unshifted);
    const char32_t shifted = static_cast<unsigned char>(p.shifted);
    if (c == unshifted || c == shifted) return p;
  }
  return std::nullopt;
}

// The shared last step of both classifiers. With space set, c is not read; otherwise c is a
// lowercase letter or a character of a US pair, and an empty c without held modifiers is ignored.
Key decide(std::optional<char32_t> c, std::uint32_t mods, const Options& o, bool space) {
  const bool shift = mods & kShift;
  const bool control = mods & kControl;
  const bool alt = mods & kAlt;
  const bool command = mods & kCommand;
  if (space) {
    const bool shift_toggle = shift && o.toggle_key == ToggleKey::shift_space;
    if (o.convert_hotkey && control) {
      // With the convert hotkey on, exactly Ctrl+Alt+Space converts; Ctrl+Space, or the same chord
      // with Shift or Command added, is a shortcut.
      return kind(alt && !shift && !command ? kConvert : kShortcut);
    }
    // Control can still be set here only when the convert hotkey is off, and then it makes a
    // shortcut like Alt and Command. Shift+Space toggles only if that setting is chosen and
    // nothing else is held; otherwise it is a plain space.
    const bool held = alt || command || (!o.convert_hotkey && control);
    if (shift_toggle) return kind(held ? kShortcut : kToggle);
    return kind(held ? kShortcut : kSpace);
  }
  if (control || alt || command) return kind(kShortcut);
  if (!c) return kind(kIgnored);
  if (is_letter(*c)) {
    // When Caps Lock is the toggle key, its lock state must not also change the case of letters.
    const bool caps = (mods & kCapsLock) && o.toggle_key != ToggleKey::caps_lock;
    // Shift and Caps Lock cancel out: 'a' with one of them gives 'A', with both it stays 'a'.
    return character(shift != caps ? *c - 'a' + 'A' : *c);
  }
  // Caps Lock has no effect on pairs: '1' stays '1' under it and becomes '!' only with Shift.
  if (const auto p = us_pair(*c)) {
    return character(static_cast<unsigned char>(shift ? p->shifted : p->unshifted));
  }
  return character(*c);
}

std::uint32_t ibus_mods(std::uint32_t state) {
  std::uint32_t mods = state & ibus::kModsOfState;
  // Any one of the four bits is enough. State 0x44 keeps Control (0x4) and gains Command from mod4
  // (0x40); other high bits are dropped.
  if (state & (ibus::kMod4 | ibus::kSuper | ibus::kHyper | ibus::kMeta)) mods |= kCommand;
  return mods;
}

Key classify_ibus(std::uint32_t keysym, std::uint32_t keycode, std::uint32_t state,
                  const Options& o) {
  // A press and its release arrive as two events, so without this a toggle key would switch twice.
  if (state & ibus::kRelease) return kind(kIgnored);
  const std::uint32_t mods = ibus_mods(state);
  if (keysym == xk::kHangul || keycode == kc::kHangeul) return kind(kToggle);
  if (o.toggle_key == ToggleKey::caps_lock &&
      (keysym == xk::kCapsLock || keycode == kc::kCapsLock)) {
    return kind(kToggle);
  }
  // Layouts report right Alt under different keysyms, so its position and both names are accepted.
  if (o.toggle_key == ToggleKey::right_alt &&
      (keycode == kc::kRightAlt || keysym == xk::kIsoLevel3Shift || keysym == xk::kAltR)) {
    return kind(kToggle);
  }
  if (ibus_modifier(keysym, keycode)) return kind(kIgnored);
  // Position wins over keysym: code 16 is read as 'q' even when the active layout puts another
  // letter there.
  if (const char32_t at = position_char(keycode)) return decide(at, mods, o, false);
  if (keycode == kc::kSpace) return decide(std::nullopt, mods, o, true);
  // A space keysym is trusted only without a key code, so another key that a layout maps to space
  // is not taken for the space bar.
  if (keysym == xk::kSpace && keycode == 0) return decide(std::nullopt, mods, o, true);
  // Keypad positions are kept out because printable_keysym would apply Shift to them; ibus_rest
  // deals with them.
  if (in(keysym, xk::kFirstPrintable, xk::kLastPrintable) && !in(keycode, kc::kKp7, kc::kKpDot)) {
    return printable_keysym(keysym, mods, o);
  }
  return ibus_rest(keysym, keycode, mods);
}

Key classify_vk(std::uint32_t v, std::uint32_t flags, const Options& o) {
  if (v == vk::kHangul) return kind(kToggle);
  // Drops kVkExtended, which is not a modifier and matters only for the right Alt test below.
  const std::uint32_t mods = flags & (kShift | kCapsLock | kControl | kAlt | kCommand);
  // The first range, 16 to 20, holds Shift, Control, Alt, Pause and Caps Lock.
  const bool modifier = in(v, vk::kShift, vk::kCapital) || v == vk::kJunja || v == vk::kFinal ||
                        v == vk::kConvert || v == vk::kNonConvert || v == vk::kLWin ||
                        v == vk::kRWin || v == vk::kNumLock || v == vk::kScroll ||
                        in(v, vk::kLShift, vk::kRMenu);
  if (modifier) {
    if (o.toggle_key == ToggleKey::caps_lock && v == vk::kCapital) return kind(kToggle);
    if (o.toggle_key == ToggleKey::right_alt) {
      if (v == vk::kRMenu) return kind(kToggle);
      // Code 18 stands for either Alt key, and the extended bit marks the right one. Left Alt
      // falls through and is ignored.
      if (v == vk::kMenu && (flags & kVkExtended)) return kind(kToggle);
    }
    return kind(kIgnored);
  }
  if (v == vk::kSpace) return decide(std::nullopt, mods, o, true);
  if (const char32_t at = vk_char(v)) return decide(at, mods, o, false);
  const bool editing = v == vk::kBack || v == vk::kTab || v == vk::kReturn;
  const bool navigation = v == vk::kHanja || v == vk::kEscape || in(v, vk::kPrior, vk::kDown) ||
                          v == vk::kInsert || v == vk::kDelete || v == vk::kApps;
  if (mods & kHeld) {
    // One range, 96 to 135, covers the keypad digits, the keypad operators and F1 to F24.
    return kind(editing || navigation || in(v, vk::kNumpad0, vk::kF24) ? kShortcut : kIgnored);
  }
  if (v == vk::kBack) return kind(kBackspace);
  if (v == vk::kTab) return kind(kTab);
  if (v == vk::kReturn) return kind(kEnter);
  if (navigation) return kind(kNavigation);
  if (in(v, vk::kNumpad0, vk::kNumpad9)) return character('0' + (v - vk::kNumpad0));
  if (in(v, vk::kNumpad9 + 1, vk::kDivide)) {
    static constexpr std::string_view kPad = "*+,-./";
    // Codes 106 to 111 index the six characters in order: 109 - 105 - 1 = 3 gives '-'.
    return character(static_cast<unsigned char>(kPad[v - vk::kNumpad9 - 1]));
  }
  // Function keys are shortcuts even with no modifier held.
  if (in(v, vk::kF1, vk::kF24)) return kind(kShortcut);
  return kind(kIgnored);
}

}  // namespace drovanel_desktop::keymap

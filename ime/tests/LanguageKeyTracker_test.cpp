/*
 * Feeds key events to a LanguageKeyTracker and checks the action it returns for each. Modifier
 * changes go in through flags and key presses through down, and both work on the same state, so a
 * press can alter what a later modifier release means. That is why the tables use a fresh tracker
 * for each case, while the sequence tests keep one throughout.
 */
#include "LanguageKeyTracker.h"

#include <gtest/gtest.h>

#include "InputEvent.h"
#include "Keys.h"

namespace DrovanelIME {
namespace {

using Action = LanguageKeyTracker::Action;
namespace Flag = DrovanelPlatform::ModifierFlag;

// A sequence of modifier changes and the action of each.
struct FlagsCase {
  const char* name;
  const char* choice;
  // Events and actions pair up by position; a missing action makes the whole comparison fail.
  std::vector<std::pair<std::uint16_t, std::uint32_t>> events;
  std::vector<Action> actions;
};

TEST(LanguageKeyTracker, ModifierChanges) {
  constexpr std::uint16_t caps = Keys::capsLock, right = Keys::rightCommand, leftShift = 56;
  // Caps Lock acts on a change of state: on and off each toggle, a second off is only consumed.
  // Right Command can toggle only on release, and only if no other modifier was seen while it was
  // down, so the press itself always passes.
  const FlagsCase cases[] = {
      {"caps lock toggles on each new state",
       "capsLock",
       {{caps, Flag::capsLock}, {caps, 0}, {caps, 0}},
       {Action::toggle, Action::toggle, Action::consume}},
      {"caps lock is another choice's plain key",
       "rightCommand",
       {{caps, Flag::capsLock}},
       {Action::pass}},
      {"right command alone",
       "rightCommand",
       {{right, Flag::command}, {right, 0}},
       {Action::pass, Action::toggleAndPass}},
      {"right command with another choice",
       "capsLock",
       {{right, Flag::command}, {right, 0}},
       {Action::pass, Action::pass}},
      {"shift tapped while right command is held",
       "rightCommand",
       {{right, Flag::command},
        {leftShift, Flag::command | Flag::shift},
        {leftShift, Flag::command},
        {right, 0}},
       {Action::pass, Action::pass, Action::pass, Action::pass}},
      {"right command pressed with shift held",
       "rightCommand",
       {{right, Flag::command | Flag::shift}, {right, Flag::shift}},
       {Action::pass, Action::pass}},
      {"a release never seen pressed", "rightCommand", {{right, 0}}, {Action::pass}},
  };
  for (const FlagsCase& c : cases) {
    LanguageKeyTracker t;
    std::vector<Action> got;
    for (auto [code, flags] : c.events) got.push_back(t.flags(code, flags, c.choice));
    EXPECT_EQ(got, c.actions) << c.name;
  }
}

TEST(LanguageKeyTracker, AKeyPressedWhileRightCommandIsHeldSpoilsTheToggle) {
  LanguageKeyTracker t;
  // Starts a press that would toggle on release if nothing came in between.
  t.flags(Keys::rightCommand, Flag::command, "rightCommand");
  EXPECT_EQ(t.down(8, Flag::command, false, 1.0, Shared::Settings{}), Action::pass);
  EXPECT_TRUE(t.chord());
  // Without key 8 in the middle this release would return toggleAndPass.
  EXPECT_EQ(t.flags(Keys::rightCommand, 0, "rightCommand"), Action::pass);
}

TEST(LanguageKeyTracker, RepeatedAndDoubledPressesToggleOnce) {
  Shared::Settings s;
  LanguageKeyTracker t;
  EXPECT_EQ(t.down(Keys::langHangul, 0, false, 5.0, s), Action::toggle);
  // The same key with the same time stamp, 5.0, counts as one press delivered again, so it is
  // swallowed rather than toggling back.
  EXPECT_EQ(t.down(Keys::langHangul, 0, false, 5.0, s), Action::consume);  // delivered twice
  EXPECT_EQ(t.down(Keys::langHangul, 0, true, 5.5, s), Action::consume);   // auto-repeat
  EXPECT_EQ(t.down(Keys::langHangul, 0, false, 6.0, s), Action::toggle);
  // A time stamp of 0 is no time stamp: never a duplicate.
  EXPECT_EQ(t.down(Keys::langHangul, 0, false, 0, s), Action::toggle);
  EXPECT_EQ(t.down(Keys::langHangul, 0, false, 0, s), Action::toggle);
  // Another key between two deliveries of one press clears the record.
  EXPECT_EQ(t.down(Keys::langHangul, 0, false, 7.0, s), Action::toggle);
  // The tracker compares only with the latest press, so after this key the next one at 7.0 is new
  // again.
  EXPECT_EQ(t.down(0, 0, false, 7.0, s), Action::pass);
  EXPECT_EQ(t.down(Keys::langHangul, 0, false, 7.0, s), Action::toggle);
}

TEST(LanguageKeyTracker, LanguageKeysFollowTheSettings) {
  Shared::Settings controlSpace;
  controlSpace.toggleKey = "controlSpace";
  Shared::Settings fast;
  fast.fastSwitch = true;
  struct Case {
    std::uint16_t code;
    std::uint32_t flags;
    // A reference, so the settings objects have to be named variables that outlive the table.
    const Shared::Settings& settings;
    Action action;
  };
  const Shared::Settings plain;
  // Control with Space needs that exact choice and no further modifier. Shift with Space and key
  // 79 depend on fastSwitch alone. The language key passes once Shift is held.
  const Case cases[] = {
      {Keys::space, Flag::control, controlSpace, Action::toggle},
      {Keys::space, Flag::control, plain, Action::pass},
      {Keys::space, Flag::control | Flag::option, controlSpace, Action::pass},
      {Keys::space, Flag::shift, fast, Action::toggle},
      {79, 0, fast, Action::toggle},
      {79, 0, plain, Action::pass},
      {Keys::langHangul, Flag::shift, plain, Action::pass},
  };
  for (const Case& c : cases) {
    // Each case uses time 1.0, so with a shared tracker one case could be taken for a second
    // delivery of the one before.
    LanguageKeyTracker t;
    EXPECT_EQ(t.down(c.code, c.flags, false, 1.0, c.settings), c.action)
        << c.code << " " << c.flags;
  }
}

}  // namespace
}  // namespace DrovanelIME

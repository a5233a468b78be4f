#include "F18Sequence.h"

#include <gtest/gtest.h>

#include <vector>

namespace DrovanelKit {
namespace {

TEST(F18Sequence, PressTable) {
  struct Event {
    bool down, repeating, modified, allowed;
  };
  const Event down{true, false, false, true}, repeat{true, true, false, true},
      up{false, false, false, true}, downShift{true, false, true, true},
      repeatShift{true, true, true, true}, downSecure{true, false, false, false},
      upShift{false, false, true, true};
  struct Case {
    const char* name;
    std::vector<Event> events;
    std::vector<bool> want;
  };
  const Case cases[] = {
      {"plain press", {down, repeat, repeat, up}, {true, true, true, true}},
      {"modified at the down",
       {downShift, repeatShift, repeatShift, upShift},
       {false, false, false, false}},
      {"modifier let go during the press", {downShift, repeat, up}, {false, false, false}},
      {"modifier pressed during the press", {down, repeatShift, upShift}, {true, true, true}},
      {"secure input", {downSecure, repeat, up}, {false, false, false}},
      {"secure input mid-press", {down, {true, true, false, false}, up}, {true, false, false}},
      {"release ends the press", {down, up, repeat, up}, {true, true, false, false}},
  };
  for (const Case& c : cases) {
    F18Sequence seq;
    std::vector<bool> got;
    for (const Event& e : c.events)
      got.push_back(seq.shouldRoute(e.down, e.repeating, e.modified, e.allowed));
    EXPECT_EQ(got, c.want) << c.name;
    EXPECT_FALSE(seq.routed) << c.name;
  }
}

}  // namespace
}  // namespace DrovanelKit

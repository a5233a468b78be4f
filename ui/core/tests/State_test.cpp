/*
 * Checks how Box announces assignments to its subscribers and how Binding forwards reads and
 * writes. A subscription lasts as long as its Subscription object.
 */
#include "core/State.h"

#include <gtest/gtest.h>

namespace DrovanelUI {
namespace {

TEST(StateTest, EveryAssignmentPublishesAndBindingsReachTheSetter) {
  Box<int> box(1);
  int heard = 0;
  Subscription s = box.subscribe([&] { ++heard; });
  box.set(1);  // equal value
  box.set(2);
  EXPECT_EQ(heard, 2);

  int model = 5;
  int writes = 0;
  // The binding keeps no value of its own; it calls the setter even for an equal value.
  Binding<int> b([&] { return model; },
                 [&](int v) {
                   model = v;
                   ++writes;
                 });
  b.set(5);
  EXPECT_EQ(writes, 1);
  b.set(7);
  EXPECT_EQ(b.get(), 7);
  box.binding().set(9);
  EXPECT_EQ(box.v(), 9);
  EXPECT_EQ(heard, 3);
}

TEST(StateTest, DroppedSubscriptionsHearNothingEvenFromACallback) {
  Box<bool> box;
  int first = 0, second = 0;
  Subscription b;
  Subscription a = box.subscribe([&] {
    ++first;
    // a subscribed first and so runs first; b is then gone before its turn, and the box must not
    // call it.
    b = Subscription();  // drops the other during the same announcement
  });
  b = box.subscribe([&] { ++second; });
  box.set(true);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  a = Subscription();
  box.set(false);
  EXPECT_EQ(first, 1);
}

}  // namespace
}  // namespace DrovanelUI

/*
 * Checks that a login attempt reports one outcome, whether finish, cancel or another start ends
 * it. With a poster the outcome waits in the queue until it is drained; without one it has arrived
 * when the ending call returns.
 */
#include "fake/FakeWebAuthSession.h"

#include <gtest/gtest.h>

#include <vector>

#include "fake/PostQueue.h"

namespace DrovanelPlatform {
namespace {

using Outcome = WebAuthSession::Outcome;

TEST(FakeWebAuthSession, FinishesOnceThroughThePoster) {
  PostQueue queue;
  FakeWebAuthSession web(queue.poster());
  std::vector<Outcome> seen;
  auto anchor = std::make_shared<const AuthAnchor>(42);
  web.setPresentationAnchor(anchor);
  ASSERT_TRUE(web.start("https://a.example/start", "drovanel",
                        [&](Outcome o) { seen.push_back(std::move(o)); }));
  EXPECT_EQ(web.starts().back().anchor->presentationAnchor(), 42u);
  EXPECT_TRUE(web.finish(std::string("drovanel://auth?code=1")));
  // The first finish has closed the attempt, so this one is refused and the cancel after it adds
  // nothing: the drain delivers code=1 alone.
  EXPECT_FALSE(web.finish(std::string("drovanel://auth?code=2")));
  web.cancel();
  EXPECT_TRUE(seen.empty());
  queue.drain();
  EXPECT_EQ(seen, std::vector<Outcome>{std::string("drovanel://auth?code=1")});
}

TEST(FakeWebAuthSession, AnotherStartCancelsTheOpenOne) {
  FakeWebAuthSession web;
  std::vector<Outcome> first, second;
  ASSERT_TRUE(web.start("https://a.example/1", "drovanel", [&](Outcome o) { first.push_back(o); }));
  ASSERT_TRUE(
      web.start("https://a.example/2", "drovanel", [&](Outcome o) { second.push_back(o); }));
  // The second start has already reported the cancellation to the first callback.
  EXPECT_EQ(first, std::vector<Outcome>{WebAuthSession::Error{WebAuthSession::canceledLogin}});
  web.cancel();
  EXPECT_EQ(second, std::vector<Outcome>{WebAuthSession::Error{WebAuthSession::canceledLogin}});
  EXPECT_FALSE(web.open());
  web.startSucceeds = false;
  EXPECT_FALSE(
      web.start("https://a.example/3", "drovanel", [&](Outcome o) { second.push_back(o); }));
  // A refused start is still recorded, but its callback is not called: second holds only the
  // earlier cancellation.
  EXPECT_EQ(web.starts().size(), 3u);
  EXPECT_EQ(second.size(), 1u);
}

}  // namespace
}  // namespace DrovanelPlatform

/*
 * Checks that a test can finish fake HTTP requests in whatever order it picks, and that results
 * reach their callbacks only once the post queue is drained. Three transfers end in a reply, a
 * cancellation and a failure, and the recorded order is compared.
 */
#include "fake/FakeHttp.h"

#include <gtest/gtest.h>

#include "fake/PostQueue.h"

namespace DrovanelPlatform {
namespace {

TEST(FakeHttp, TheTestCompletesTransfersInAnyOrder) {
  PostQueue loop;
  FakeHttp http(loop.poster());
  std::vector<std::pair<int, HttpResult>> done;
  auto record = [&](int n) { return [&done, n](HttpResult r) { done.emplace_back(n, r); }; };
  HttpRequest a, b, c;
  a.url = "http://127.0.0.1/a";
  b.url = "http://127.0.0.1/b";
  c.url = "http://127.0.0.1/c";
  HttpTransfer ta = http.start(a, record(1));
  HttpTransfer tb = http.start(b, record(2));
  HttpTransfer tc = http.start(c, record(3));
  ASSERT_EQ(http.pending().size(), 3u);
  EXPECT_EQ(http.pending()[1].request.url, b.url);

  EXPECT_TRUE(http.complete(tc, HttpReply{200, "c"}));
  http.cancel(ta);
  // c is complete and a is cancelled, so the next one pending is b, recorded under 2.
  EXPECT_TRUE(http.completeNext(HttpFailure::transport));
  EXPECT_TRUE(done.empty());  // completions wait for the loop
  loop.drain();

  std::vector<std::pair<int, HttpResult>> expected = {
      {3, HttpReply{200, "c"}}, {1, HttpFailure::cancelled}, {2, HttpFailure::transport}};
  EXPECT_EQ(done, expected);
  // An ended transfer takes no second result, so the count stays at three after another drain.
  EXPECT_FALSE(http.complete(ta, HttpReply{200, "late"}));
  http.cancel(tb);
  loop.drain();
  EXPECT_EQ(done.size(), 3u);
  EXPECT_EQ(http.requests().size(), 3u);
}

}  // namespace
}  // namespace DrovanelPlatform

#include "linux/CurlHttp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "LoopbackServer.h"
#include "drovanel/testing/temp_dir.h"
#include "fake/PostQueue.h"

namespace DrovanelPlatform {
namespace {

using namespace std::chrono_literals;
using drovanel_test::LoopbackServer;

struct Seen {
  std::string method, path, body, accept, contentType, authorization, expect;
  bool hasContentType = false;
};

class CurlHttpTest : public testing::Test {
 protected:
  void SetUp() override {
    auto record = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      seen = {req.method,
              req.path,
              req.body,
              req.get_header_value("Accept"),
              req.get_header_value("Content-Type"),
              req.get_header_value("Authorization"),
              req.get_header_value("Expect"),
              req.has_header("Content-Type")};
      res.status = 201;
      res.set_content("reply:" + req.body, "text/plain");
    };
    auto& s = server.server();
    s.Get("/echo", record);
    s.Post("/echo", record);
    s.Delete("/echo", record);
    s.Get("/moved",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/echo"); });
    s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      server.hold(10s);
      res.set_content("late", "text/plain");
    });
    s.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
        static const std::string chunk(4096, 'x');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(100000, 'y'), "text/plain");
    });
    server.start();
  }

  HttpRequest request(std::string path, std::string method = "GET") {
    HttpRequest r;
    r.method = std::move(method);
    r.url = server.base() + path;
    r.timeout = 5s;
    return r;
  }

  Seen lastSeen() {
    std::lock_guard lock(mutex);
    return seen;
  }

  LoopbackServer server;
  PostQueue loop;
  std::mutex mutex;
  Seen seen;
};

TEST_F(CurlHttpTest, SendsMethodHeadersAndBodyAsGiven) {
  CurlHttp http(loop.poster());
  HttpRequest post = request("/echo", "POST");
  post.headers = {{"Accept", "application/json"},
                  {"Content-Type", "application/json"},
                  {"Authorization", "Bearer t"}};
  post.body = std::string(3000, 'b');  // large enough for curl to want 100-continue
  EXPECT_EQ(http.perform(post), HttpResult(HttpReply{201, "reply:" + post.body}));
  Seen s = lastSeen();
  EXPECT_EQ(s.method, "POST");
  EXPECT_EQ(s.body, post.body);
  EXPECT_EQ(s.accept, "application/json");
  EXPECT_EQ(s.contentType, "application/json");
  EXPECT_EQ(s.authorization, "Bearer t");
  EXPECT_EQ(s.expect, "");

  // A post without a body carries no content type of curl's choosing.
  EXPECT_EQ(http.perform(request("/echo", "POST")), HttpResult(HttpReply{201, "reply:"}));
  EXPECT_EQ(lastSeen().method, "POST");
  EXPECT_FALSE(lastSeen().hasContentType);

  EXPECT_EQ(http.perform(request("/echo", "DELETE")), HttpResult(HttpReply{201, "reply:"}));
  EXPECT_EQ(lastSeen().method, "DELETE");
}

TEST_F(CurlHttpTest, RedirectsAreNotFollowed) {
  CurlHttp http(loop.poster());
  HttpResult r = http.perform(request("/moved"));
  ASSERT_TRUE(std::holds_alternative<HttpReply>(r));
  EXPECT_EQ(std::get<HttpReply>(r).status, 302);
  EXPECT_EQ(lastSeen().method, "");
}

TEST_F(CurlHttpTest, StartPostsItsCompletionToTheLoop) {
  CurlHttp http(loop.poster());
  std::optional<HttpResult> result;
  std::thread::id ranOn;
  http.start(request("/echo"), [&](HttpResult r) {
    result = std::move(r);
    ranOn = std::this_thread::get_id();
  });
  ASSERT_TRUE(loop.runUntil([&] { return result.has_value(); }));
  EXPECT_EQ(*result, HttpResult(HttpReply{201, "reply:"}));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(CurlHttpTest, FailuresOfTransport) {
  CurlHttp http(loop.poster());
  int refused;
  {
    LoopbackServer closed;
    closed.start();
    refused = closed.port();
  }
  struct Case {
    const char* name;
    std::string url;
  } cases[] = {
      {"refused port", "http://127.0.0.1:" + std::to_string(refused) + "/"},
      {"ftp", "ftp://127.0.0.1:" + std::to_string(server.port()) + "/echo"},
      {"file", "file:///etc/hostname"},
      {"no scheme", "127.0.0.1/echo"},
  };
  for (const Case& c : cases) {
    HttpRequest r = request("");
    r.url = c.url;
    EXPECT_EQ(http.perform(r), HttpResult(HttpFailure::transport)) << c.name;
  }
  HttpRequest badHeader = request("/echo");
  badHeader.headers = {{"X-A", "1\r\nX-B: 2"}};
  EXPECT_EQ(http.perform(badHeader), HttpResult(HttpFailure::transport));
}

TEST_F(CurlHttpTest, StallPastTheIdleTimeOutFails) {
  CurlHttp http(loop.poster());
  HttpRequest r = request("/stall");
  r.timeout = 300ms;
  EXPECT_EQ(http.perform(r), HttpResult(HttpFailure::transport));
}

TEST_F(CurlHttpTest, BodyCapHoldsWhileStreamingAndByLength) {
  CurlHttp http(loop.poster());
  HttpRequest endless = request("/endless");
  endless.maxBody = 1 << 20;
  EXPECT_EQ(http.perform(endless), HttpResult(HttpFailure::tooLarge));
  HttpRequest big = request("/big");
  big.maxBody = 99999;
  EXPECT_EQ(http.perform(big), HttpResult(HttpFailure::tooLarge));
  big.maxBody = 100000;
  EXPECT_EQ(http.perform(big), HttpResult(HttpReply{200, std::string(100000, 'y')}));
}

TEST_F(CurlHttpTest, CancelEndsTheTransferAsCancelled) {
  CurlHttp http(loop.poster());
  std::optional<HttpResult> result;
  HttpTransfer t = http.start(request("/stall"), [&](HttpResult r) { result = std::move(r); });
  http.cancel(t);
  ASSERT_TRUE(loop.runUntil([&] { return result.has_value(); }));
  EXPECT_EQ(*result, HttpResult(HttpFailure::cancelled));
}

TEST_F(CurlHttpTest, DestroyingTheClientCancelsItsTransfers) {
  std::optional<HttpResult> result;
  {
    CurlHttp http(loop.poster());
    http.start(request("/stall"), [&](HttpResult r) { result = std::move(r); });
    std::this_thread::sleep_for(50ms);
  }
  loop.drain();
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, HttpResult(HttpFailure::cancelled));
}

TEST(CurlHttpTls, SelfSignedCertificateIsRefused) {
  drovanel_testing::TempDir dir;
  std::string cert, key;
  ASSERT_TRUE(drovanel_test::makeSelfSignedCert(dir.path(), cert, key));
  LoopbackServer tls(cert, key);
  tls.server().Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("secret", "text/plain");
  });
  tls.start();
  httplib::SSLClient unchecked("127.0.0.1", tls.port());
  unchecked.enable_server_certificate_verification(false);
  auto served = unchecked.Get("/");
  ASSERT_TRUE(served);
  EXPECT_EQ(served->body, "secret");

  PostQueue loop;
  CurlHttp http(loop.poster());
  HttpRequest r;
  r.url = tls.base("https") + "/";
  r.timeout = 5s;
  EXPECT_EQ(http.perform(r), HttpResult(HttpFailure::transport));
}

}  // namespace
}  // namespace DrovanelPlatform

/*
 * Runs the sync client against an account server on loopback and checks both ends: the result that
 * an operation reports and the request that the server saw. The checks of base addresses and
 * status codes come first and need no server. In the fixture, an operation is started through
 * await, the HTTP client posts its completion to the loop, and the test drives that loop until the
 * result is there. Calls such as replyNext or delayNext prepare the server for the request that
 * follows, so their place in a test matters.
 */
#include "SyncAPI.h"

#include <gtest/gtest.h>

#include "SyncResultPrint.h"

#include "AccountServer.h"
#include "JSONValuePrint.h"
#include "PKCE.h"
#include "SyncCallback.h"
#include "drovanel/testing/temp_dir.h"
#include "fake/FakeHttp.h"
#include "fake/PostQueue.h"
#include "linux/CurlHttp.h"

namespace DrovanelKit {
namespace {

using namespace std::chrono_literals;
using drovanel_test::AccountServer;
using Object = JSONValue::Object;

// The text has to be valid JSON, because the result is dereferenced without a check.
JSONValue json(std::string_view text) { return *JSONValue::parse(text); }

TEST(SyncAPIBase, AllowedBases) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://account.example/api", true},
      {"HTTPS://account.example/api", true},
      {"https://account.example:8443", true},
      {"https://user@account.example/api", true},
      {"http://localhost/api", true},
      {"http://localhost:8080/api", true},
      {"HTTP://LocalHost:1/api", true},
      {"http://127.0.0.1:5000/api", true},
      {"http://[::1]:5000/api", true},
      {"http://[::1]/api", true},
      {"http://account.example/api", false},
      {"http://127.0.0.2/api", false},
      {"http://localhost.example/api", false},
      {"http://evil@example.com/api", false},
      {"http://localhost@example.com/api", false},
      {"ftp://localhost/api", false},
      {"https:///api", false},
      {"https:api", false},
      {"https://", false},
      {"/api", false},
      {"", false},
      {"localhost/api", false},
      {"https://account example/api", false},
      {"http://localhost:80x/api", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SyncAPI::allowedBase(c.url), c.allowed) << c.url;
}

TEST(SyncAPIBase, RefusedBaseFallsBackToTheDefault) {
  DrovanelPlatform::FakeHttp http;
  EXPECT_TRUE(SyncAPI::defaultBase().starts_with("https://"));
  EXPECT_TRUE(SyncAPI::defaultBase().ends_with("/api"));
  EXPECT_TRUE(SyncAPI::allowedBase(SyncAPI::defaultBase()));
  // A refused base raises no error. The client quietly uses the default, so a caller who needs to
  // know has to compare base() afterwards.
  EXPECT_EQ(SyncAPI("http://example.com/api", "mac", http).base(), SyncAPI::defaultBase());
  EXPECT_EQ(SyncAPI("http://localhost:9/api", "mac", http).base(), "http://localhost:9/api");
}

// Letters, digits and "-._~" stay as they are, and everything else is percent-encoded byte by
// byte: the Korean letter becomes three groups, and a space becomes %20 rather than a plus sign.
TEST(SyncAPIBase, StartAddress) {
  DrovanelPlatform::FakeHttp http;
  SyncAPI api("https://h.example/api", "mac", http);
  struct Case {
    const char* state;
    const char* challenge;
    const char* query;
  } cases[] = {
      {"S-._~9", "C", "redirect=drovanel%3A%2F%2Fauth&state=S-._~9&code_challenge=C&client=mac"},
      {"a+b=c", "x/y",
       "redirect=drovanel%3A%2F%2Fauth&state=a%2Bb%3Dc&code_challenge=x%2Fy&client=mac"},
      {"한 &", "",
       "redirect=drovanel%3A%2F%2Fauth&state=%ED%95%9C%20%26&code_challenge=&client=mac"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(api.startURL("google", c.state, c.challenge),
              std::string("https://h.example/api/v1/auth/google/start?") + c.query);
}

// The exact text matters: "replaced" is recognized, "Replaced" is an ordinary 401. "provider not
// configured" counts just as the "error" member of a JSON body, and the same words as plain text
// give a server error without a message. A 429 means rateLimited whatever its body says.
TEST(SyncAPIBase, StatusMapping) {
  struct Case {
    int status;
    const char* body;
    SyncError error;
  } cases[] = {
      {401, R"({"code":"replaced"})", SyncError::replaced()},
      {401, R"({"code":"Replaced"})", SyncError::unauthorized()},
      {401, "", SyncError::unauthorized()},
      {401, "not json", SyncError::unauthorized()},
      {401, R"({"code":1})", SyncError::unauthorized()},
      {401, R"({"error":"expired"})", SyncError::unauthorized()},
      {429, R"({"error":"slow down"})", SyncError::rateLimited()},
      {503, R"({"error":"provider not configured"})", SyncError::notConfigured()},
      {503, R"({"error":"maintenance"})", SyncError::server(503, "maintenance")},
      {503, "provider not configured", SyncError::server(503, "")},
      {500, "", SyncError::server(500, "")},
      {500, R"({"error":5})", SyncError::server(500, "")},
      {404, R"({"error":"nope"})", SyncError::server(404, "nope")},
      {302, "", SyncError::server(302, "")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SyncAPI::error(c.status, c.body), c.error) << c.status << " " << c.body;
}

class SyncAPITest : public testing::Test {
 protected:
  // Runs one operation to its end on the test's loop.
  template <class T, class Start>
  SyncResult<T> await(Start start) {
    // The callback fills this while the loop runs on the same thread, so no lock is needed.
    std::optional<SyncResult<T>> result;
    start([&](SyncResult<T> r) { result = std::move(r); });
    EXPECT_TRUE(loop.runUntil([&] { return result.has_value(); }));
    // No test expects localRead, so an operation that did not finish cannot be mistaken for an
    // expected failure.
    return result ? *result : SyncResult<T>(SyncError::localRead());
  }

  // Takes the client as an argument because one test probes through a client with another base;
  // the helpers below use the fixture's own.
  SyncResult<> probe(const SyncAPI& on, const std::string& provider) {
    return await<std::monostate>([&](auto done) { on.checkProvider(provider, done); });
  }
  SyncResult<std::string> exchange(const std::string& code, const std::string& verifier) {
    return await<std::string>([&](auto done) { api.exchange(code, verifier, done); });
  }
  SyncResult<SyncAPI::Account> me(const std::string& token) {
    return await<SyncAPI::Account>([&](auto done) { api.me(token, done); });
  }
  SyncResult<> logout(const std::string& token) {
    return await<std::monostate>([&](auto done) { api.logout(token, done); });
  }
  SyncResult<> deleteAccount(const std::string& token) {
    return await<std::monostate>([&](auto done) { api.deleteAccount(token, done); });
  }
  SyncResult<JSONValue> fetch(const std::string& token) {
    return await<JSONValue>([&](auto done) { api.fetch(token, done); });
  }
  SyncResult<JSONValue> sync(const std::string& token, const JSONValue& changes) {
    return await<JSONValue>([&](auto done) { api.sync(token, changes, done); });
  }

  // A browser sign-in as email through the server; the callback address.
  std::string signIn(const PKCE& pair, const std::string& state, const std::string& email) {
    // The server plays the browser: it follows the start address for this email and returns the
    // address that the app would be called back with.
    std::optional<std::string> back =
        server.browse(api.startURL("google", state, pair.challenge), email);
    EXPECT_TRUE(back.has_value());
    return back.value_or("");
  }

  // The order of these members matters. http is built from the loop's poster, and api from the
  // server's address and http. They are destroyed in reverse, so the client is gone before the
  // loop and the server that it uses.
  AccountServer server;
  DrovanelPlatform::PostQueue loop;
  DrovanelPlatform::CurlHttp http{loop.poster()};
  SyncAPI api{server.base(), "mac", http, 5s};
};

TEST_F(SyncAPITest, SignInThroughTheBrowserGivesATokenThatMeAccepts) {
  PKCE pair = PKCE::make();
  std::string state = PKCE::random(24);
  ASSERT_TRUE(probe(api, "google").ok());
  std::string back = signIn(pair, state, "a@example.com");
  // The code is handed out just if the state in the callback matches the one that was sent.
  SyncResult<std::string> code = SyncCallback::code(back, state);
  ASSERT_TRUE(code.ok()) << back;
  SyncResult<std::string> token = exchange(code.value(), pair.verifier);
  ASSERT_TRUE(token.ok());
  EXPECT_EQ(me(token.value()), SyncAPI::Account({"a@example.com", "google"}));

  // The exchange as sent: code first, no token.
  AccountServer::Seen sent = server.requests().back();
  // The last request is the one to /me, so the exchange has to be looked up by its target.
  for (const AccountServer::Seen& s : server.requests())
    if (s.target == "/api/v1/auth/token") sent = s;
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.body,
            R"({"code":")" + code.value() + R"(","code_verifier":")" + pair.verifier + R"("})");
  EXPECT_EQ(sent.headers["accept"], "application/json");
  EXPECT_EQ(sent.headers["content-type"], "application/json");
  EXPECT_FALSE(sent.headers.contains("authorization"));
}

// These characters have a meaning of their own in a query. If one were sent unencoded, such as a
// plus sign read back as a space, the state would no longer match and no code would be returned.
TEST_F(SyncAPITest, TheStateTravelsBackAsSent) {
  PKCE pair = PKCE::make();
  for (std::string state : {"a+b=c", "x/y?z&w"}) {
    std::string back = signIn(pair, state, "a@example.com");
    EXPECT_TRUE(SyncCallback::code(back, state).ok()) << back;
  }
}

TEST_F(SyncAPITest, CodesAreSingleUseExpireAndNeedTheVerifier) {
  PKCE pair = PKCE::make();
  std::string state = PKCE::random(24);
  // Goes through a whole sign-in for each code, because a code is spent by its first exchange.
  auto freshCode = [&] {
    return SyncCallback::code(signIn(pair, state, "a@example.com"), state).value();
  };

  // The code is good but the verifier belongs to another pair, so its challenge does not match.
  EXPECT_EQ(exchange(freshCode(), PKCE::make().verifier),
            SyncResult<std::string>(SyncError::server(400, "invalid_grant")));

  std::string code = freshCode();
  EXPECT_TRUE(exchange(code, pair.verifier).ok());
  EXPECT_EQ(exchange(code, pair.verifier),
            SyncResult<std::string>(SyncError::server(400, "invalid_grant")));

  server.setCodeLifetime(30s);
  code = freshCode();
  // Moves the server's own clock one second past the 30 second lifetime, so the test does not have
  // to wait.
  server.advanceClock(31s);
  EXPECT_EQ(exchange(code, pair.verifier),
            SyncResult<std::string>(SyncError::server(400, "invalid_grant")));

  // A wrong verifier spends the code too.
  code = freshCode();
  // The order is the point: the wrong verifier comes first, and after it even the right one is
  // refused.
  EXPECT_FALSE(exchange(code, "wrong").ok());
  EXPECT_FALSE(exchange(code, pair.verifier).ok());
}

TEST_F(SyncAPITest, StartRefusesAnotherRedirect) {
  // A plain HTTP client is used because startURL has no parameter for the redirect and writes the
  // app's own.
  httplib::Client browser("127.0.0.1", server.port());
  std::string challenge = PKCE::make().challenge;
  auto res = browser.Get(("/api/v1/auth/google/start?redirect=https%3A%2F%2Fevil.example"
                          "&state=S&code_challenge=" +
                          challenge + "&client=mac")
                             .c_str());
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 400);
  // Without a Location header the browser is not sent on to the foreign address.
  EXPECT_FALSE(res->has_header("Location"));
}

TEST_F(SyncAPITest, CallbackWithADenialFromTheProvider) {
  PKCE pair = PKCE::make();
  auto back = server.browse(api.startURL("google", "S", pair.challenge), "", "access_denied");
  ASSERT_TRUE(back);
  // A denial by the user counts as cancelling, not as a server error.
  EXPECT_EQ(SyncCallback::code(*back, "S"), SyncResult<std::string>(SyncError::cancelled()));
}

TEST_F(SyncAPITest, ProbeAnswers) {
  EXPECT_TRUE(probe(api, "google").ok());
  server.setProviderConfigured("apple", false);
  EXPECT_EQ(probe(api, "apple"), SyncResult<>(SyncError::notConfigured()));
  // The probe recognizes the unconfigured answer in its plain text form too, while other plain
  // text with a 503, as in the table below, stays a server error.
  server.setUnconfiguredReply(AccountServer::Unconfigured::plainText);
  EXPECT_EQ(probe(api, "apple"), SyncResult<>(SyncError::notConfigured()));

  struct Case {
    int status;
    const char* body;
    const char* type;
    SyncError error;
  } cases[] = {
      {200, "{}", "application/json", SyncError::server(200, "")},
      {302, "", "text/plain", SyncError::server(302, "")},
      {503, "down for maintenance", "text/plain", SyncError::server(503, "")},
      {503, R"({"error":"down"})", "application/json", SyncError::server(503, "down")},
      {429, "", "text/plain", SyncError::rateLimited()},
  };
  // A 200 does not count as a yes for the probe, and neither does a bare 302. Both come back as
  // server errors with their status.
  for (const Case& c : cases) {
    server.replyNext(c.status, c.body, c.type);
    EXPECT_EQ(probe(api, "google"), SyncResult<>(c.error)) << c.status << " " << c.body;
  }

  // The probe as sent: the start address with state "probe" and challenge "x".
  AccountServer::Seen sent = server.requests().back();
  EXPECT_EQ(sent.method, "GET");
  EXPECT_EQ(sent.target,
            "/api/v1/auth/google/start?redirect=drovanel%3A%2F%2Fauth&state=probe"
            "&code_challenge=x&client=mac");
  EXPECT_FALSE(sent.headers.contains("authorization"));
}

// The name becomes part of the address path, so an empty one or one with capitals, slashes, dots,
// a question mark or letters beyond ASCII is refused before anything is sent.
TEST_F(SyncAPITest, ProviderThatFormsNoAddressMakesNoRequest) {
  std::size_t before = server.requests().size();
  for (const char* provider : {"", "Google", "goo/gle", "a?b", "../x", "구글"}) {
    std::optional<SyncResult<>> result;
    // The callback runs before checkProvider returns, without the loop being driven, and the
    // returned transfer is 0. A caller must have its state ready before the call.
    EXPECT_EQ(api.checkProvider(provider, [&](SyncResult<> r) { result = r; }), 0u);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, SyncResult<>(SyncError::notConfigured())) << provider;
  }
  EXPECT_EQ(server.requests().size(), before);
}

TEST_F(SyncAPITest, RequestsCarryTheirHeadersAndBodies) {
  std::string token = server.issueToken("a@example.com");
  ASSERT_TRUE(me(token).ok());
  ASSERT_TRUE(sync(token, json(R"({"v":1,"words":{"keep":{"hi":5}}})")).ok());
  ASSERT_TRUE(fetch(token).ok());
  ASSERT_TRUE(logout(token).ok());
  // The first token ended with the logout, so the deletion needs one of its own.
  std::string other = server.issueToken("b@example.com");
  ASSERT_TRUE(deleteAccount(other).ok());

  struct Expect {
    const char* method;
    const char* target;
    const char* body;
  } expected[] = {
      {"GET", "/api/v1/me", ""},
      {"POST", "/api/v1/sync", R"({"doc":{"v":1,"words":{"keep":{"hi":5}}}})"},
      {"GET", "/api/v1/sync", ""},
      {"POST", "/api/v1/auth/logout", ""},
      {"DELETE", "/api/v1/account", ""},
  };
  std::vector<AccountServer::Seen> seen = server.requests();
  // Stops the test on a different count, since the loop below uses the same index for both lists.
  ASSERT_EQ(seen.size(), std::size(expected));
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const Expect& e = expected[i];
    AccountServer::Seen& s = seen[i];
    SCOPED_TRACE(e.target);
    EXPECT_EQ(s.method, e.method);
    EXPECT_EQ(s.target, e.target);
    EXPECT_EQ(s.body, e.body);
    EXPECT_EQ(s.headers["accept"], "application/json");
    // Index 4 is the deletion, the one request made with the second account's token.
    EXPECT_EQ(s.headers["authorization"], "Bearer " + (i == 4 ? other : token));
    // The type is sent just with a body, so the logout, a POST without one, has no content-type.
    EXPECT_EQ(s.headers.contains("content-type"), *e.body != '\0');
    if (*e.body) {
      EXPECT_EQ(s.headers["content-type"], "application/json");
    }
  }
  EXPECT_FALSE(server.hasAccount("b@example.com"));
  EXPECT_EQ(me(token), SyncResult<SyncAPI::Account>(SyncError::unauthorized()));

  // Paths join the base as path components, with or without its final slash.
  SyncAPI slashed(server.base() + "/", "mac", http, 5s);
  std::string third = server.issueToken("c@example.com");
  EXPECT_TRUE(await<SyncAPI::Account>([&](auto done) { slashed.me(third, done); }).ok());
  EXPECT_EQ(server.requests().back().target, "/api/v1/me");
}

// The stamp of larger size wins for a word: 150 beats 100, and 200 beats -150. At equal size the
// tombstone wins, so 300 against -300 gives -300. For a register the later "t" wins: 60 replaces
// 50, while 80 loses to 90. What just one side has is kept.
TEST_F(SyncAPITest, SyncMergesPostedChangesOnTheServer) {
  std::string token = server.issueToken("a@example.com");
  server.setDocument("a@example.com", json(R"({"v":1,
      "words":{"keep":{"old":100,"gone":200,"tie":300},"force":{"f":10}},
      "settings":{"fastSwitch":{"v":true,"t":50},"theme":{"v":1,"t":90}}})"));
  JSONValue changes = json(R"({"v":1,
      "words":{"keep":{"old":150,"gone":-150,"tie":-300,"new":7}},
      "settings":{"fastSwitch":{"v":false,"t":60},"theme":{"v":2,"t":80}}})");
  JSONValue merged = json(R"({"v":1,
      "words":{"keep":{"old":150,"gone":200,"tie":-300,"new":7},"force":{"f":10}},
      "settings":{"fastSwitch":{"v":false,"t":60},"theme":{"v":1,"t":90}}})");
  EXPECT_EQ(sync(token, changes), SyncResult<JSONValue>(merged));
  // A separate fetch shows that the merged document was stored and not just returned.
  EXPECT_EQ(fetch(token), SyncResult<JSONValue>(merged));
}

// The operations differ in how much they forgive. Logout and deletion accept any body with a 2xx
// status, and fetch takes a body without a usable document as an empty one. Sync and exchange need
// their member and report badResponse without it.
TEST_F(SyncAPITest, RepliesOfTheOperations) {
  std::string token = server.issueToken("a@example.com");
  JSONValue empty{Object{}};
  JSONValue changes = json(R"({"v":1})");
  using Account = SyncAPI::Account;
  struct Reply {
    int status;
    const char* body;
  };

  // Empty 2xx bodies.
  server.replyNext(200, "");
  EXPECT_EQ(me(token), SyncResult<Account>(Account{}));
  server.replyNext(204, "");
  EXPECT_EQ(fetch(token), SyncResult<JSONValue>(empty));
  server.replyNext(200, "");
  EXPECT_EQ(sync(token, changes), SyncResult<JSONValue>(SyncError::badResponse()));
  server.replyNext(200, "");
  EXPECT_EQ(exchange("c", "v"), SyncResult<std::string>(SyncError::badResponse()));
  server.replyNext(204, "");
  EXPECT_TRUE(logout(token).ok());
  // A new token keeps the following steps independent of whether the logout ended the old one.
  token = server.issueToken("a@example.com");
  server.replyNext(200, "garbage");
  EXPECT_TRUE(deleteAccount(token).ok());
  token = server.issueToken("a@example.com");

  // Members missing or of another type.
  for (Reply r : {Reply{200, R"({"doc":5})"}, Reply{200, "[1]"}, Reply{200, "garbage"},
                  Reply{200, R"({"ok":true})"}}) {
    server.replyNext(r.status, r.body);
    EXPECT_EQ(fetch(token), SyncResult<JSONValue>(empty)) << r.body;
  }
  server.replyNext(200, R"({"doc":5})");
  // A "doc" of another type counts as an empty document here, whereas a reply without any "doc" is
  // a bad response, as the loop below shows.
  EXPECT_EQ(sync(token, changes), SyncResult<JSONValue>(empty));
  for (const char* body : {R"({"ok":true})", "[1]", "garbage"}) {
    server.replyNext(200, body);
    EXPECT_EQ(sync(token, changes), SyncResult<JSONValue>(SyncError::badResponse())) << body;
  }
  for (const char* body : {R"({"token":""})", R"({"token":5})", R"({})", "garbage"}) {
    server.replyNext(200, body);
    // An empty token is refused like a missing one, so a successful exchange yields a token with
    // some text in it.
    EXPECT_EQ(exchange("c", "v"), SyncResult<std::string>(SyncError::badResponse())) << body;
  }
  server.replyNext(200, R"({"email":5,"provider":"apple"})");
  // The members are read one by one: an email of the wrong type is left unset, and the provider is
  // still taken.
  EXPECT_EQ(me(token), SyncResult<Account>(Account{std::nullopt, "apple"}));
  server.replyNext(200, R"({"doc":{"v":1,"x":{}}})");
  EXPECT_EQ(fetch(token), SyncResult<JSONValue>(json(R"({"v":1,"x":{}})")));
}

TEST_F(SyncAPITest, ServerStatusesBecomeTheirErrors) {
  std::string token = server.issueToken("a@example.com");
  struct Case {
    int status;
    const char* body;
    SyncError error;
  } cases[] = {
      {401, R"({"code":"replaced"})", SyncError::replaced()},
      {401, "", SyncError::unauthorized()},
      {401, R"({"code":7})", SyncError::unauthorized()},
      {429, "", SyncError::rateLimited()},
      {503, R"({"error":"provider not configured"})", SyncError::notConfigured()},
      {503, R"({"error":"busy"})", SyncError::server(503, "busy")},
      {500, "", SyncError::server(500, "")},
  };
  for (const Case& c : cases) {
    server.replyNext(c.status, c.body);
    EXPECT_EQ(sync(token, json("{}")), SyncResult<JSONValue>(c.error)) << c.status << c.body;
    // The prepared reply serves a single request, so it has to be set again for the logout.
    server.replyNext(c.status, c.body);
    EXPECT_EQ(logout(token), SyncResult<>(c.error)) << c.status << c.body;
  }
  server.replaceSessions("a@example.com");
  // A session replaced by another sign-in is told apart from an unknown token, although both are
  // refused.
  EXPECT_EQ(fetch(token), SyncResult<JSONValue>(SyncError::replaced()));
  EXPECT_EQ(me("unknown"), SyncResult<SyncAPI::Account>(SyncError::unauthorized()));
}

TEST_F(SyncAPITest, TransportFailures) {
  std::string token = server.issueToken("a@example.com");
  int refused;
  {
    // The server is started just to get a port and is gone at the end of the block, so nothing
    // listens there and the connection is refused.
    drovanel_test::LoopbackServer closed;
    closed.start();
    refused = closed.port();
  }
  SyncAPI nowhere("http://127.0.0.1:" + std::to_string(refused) + "/api", "mac", http, 5s);
  EXPECT_EQ(probe(nowhere, "google"), SyncResult<>(SyncError::offline()));

  SyncAPI impatient(server.base(), "mac", http, 300ms);
  // The delay of 10 seconds is far beyond the client's limit of 300 ms, so the request times out.
  // This is reported as offline, like a refused connection.
  server.delayNext(10s);
  EXPECT_EQ(await<JSONValue>([&](auto done) { impatient.fetch(token, done); }),
            SyncResult<JSONValue>(SyncError::offline()));

  server.streamNext();
  EXPECT_EQ(fetch(token), SyncResult<JSONValue>(SyncError::badResponse()));

  server.delayNext(10s);
  SyncResult<JSONValue> cancelled = await<JSONValue>([&](auto done) {
    // The transfer is cancelled before the loop has run. The callback still arrives, with
    // cancelled as its result, so a waiting caller is not left hanging.
    DrovanelPlatform::HttpTransfer t = api.fetch(token, done);
    api.cancel(t);
  });
  EXPECT_EQ(cancelled, SyncResult<JSONValue>(SyncError::cancelled()));
  EXPECT_EQ(cancelled.error().message(), std::nullopt);
}

TEST(SyncAPITls, SelfSignedServerIsOffline) {
  drovanel_testing::TempDir dir;
  std::string cert, key;
  ASSERT_TRUE(drovanel_test::makeSelfSignedCert(dir.path(), cert, key));
  drovanel_test::LoopbackServer tls(cert, key);
  // The handler would give a good answer to /me. A failure therefore comes from the connection and
  // not from the reply.
  tls.server().Get("/api/v1/me", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"email":"x"})", "application/json");
  });
  tls.start();
  DrovanelPlatform::PostQueue loop;
  DrovanelPlatform::CurlHttp http(loop.poster());
  SyncAPI api(tls.base("https") + "/api", "mac", http, 5s);
  // If the base were refused, the client would fall back to the default address and the request
  // would leave this machine, so the test stops here.
  ASSERT_EQ(api.base(), tls.base("https") + "/api");
  std::optional<SyncResult<SyncAPI::Account>> result;
  api.me("t", [&](SyncResult<SyncAPI::Account> r) { result = r; });
  ASSERT_TRUE(loop.runUntil([&] { return result.has_value(); }));
  // The certificate is signed by no authority that the client knows. The refused connection is
  // reported like a missing network, and no data of the reply gets through.
  EXPECT_EQ(*result, SyncResult<SyncAPI::Account>(SyncError::offline()));
}

}  // namespace
}  // namespace DrovanelKit

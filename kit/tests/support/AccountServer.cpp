/*
 * Plays an account service and its sign-in page in memory, so that a client can go through the
 * whole flow over real HTTP. A start request leaves a login, the login step turns it into a code,
 * the token route trades the code for a session, and the session's token opens the account and
 * sync routes. One State behind one mutex is shared by the route handlers and the methods a test
 * calls. A pre-routing handler can delay or answer one request before its route sees it, and a
 * post-routing handler records what came.
 */
#include "AccountServer.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "Crypto.h"
#include "PKCE.h"

namespace drovanel_test {

using DrovanelKit::JSONValue;
using DrovanelKit::PKCE;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::string_view redirectAddress = "drovanel://auth";
// An S256 challenge is a 32-byte hash in unpadded base64url: 256 bits at 6 bits a character need
// 43 characters.
constexpr std::size_t challengeLength = 43;

std::string encodeQueryValue(const std::string& v) {
  return httplib::detail::encode_query_param(v);
}

bool base64urlText(std::string_view s) {
  // The lambda takes unsigned char because std::isalnum is undefined for negative values. Padding
  // with '=' is refused; an empty string passes, so the caller checks the length as well.
  return std::all_of(s.begin(), s.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

void json(httplib::Response& res, int status, const JSONValue& body) {
  res.status = status;
  res.set_content(body.data(), "application/json");
}

void fail(httplib::Response& res, int status, const char* error) {
  json(res, status, JSONValue(JSONValue::Object{{"error", JSONValue(error)}}));
}

std::int64_t magnitude(std::int64_t v) { return v < 0 ? -v : v; }

}  // namespace

// What the handlers and the test's calls share. now, authorize and issue take no lock themselves:
// the caller must hold mutex, which one thread may not lock twice.
struct AccountServer::State {
  struct Login {
    std::string provider, state, challenge;
  };
  struct Code {
    std::string email, provider, challenge;
    Clock::time_point expires;
  };
  struct Session {
    std::string email, provider;
    // A replaced session stays in the map, so that its token gets a different 401 from an unknown
    // one.
    bool replaced = false;
  };
  struct Override {
    // Zero means no reply of its own: after the delay the request goes on to its normal route.
    int status = 0;
    std::string body, contentType;
    std::chrono::milliseconds delay{0};
    bool stream = false;
  };

  Clock::time_point now() const { return Clock::now() + offset; }

  // The session of the request's bearer token, or the 401 it gets.
  const Session* authorize(const httplib::Request& req, httplib::Response& res) {
    // The prefix is matched exactly, with its case and one space, and its 7 characters are cut off
    // to leave the token. A missing header reads as an empty string and so ends as unauthorized.
    std::string header = req.get_header_value("Authorization");
    auto it = header.starts_with("Bearer ") ? sessions.find(header.substr(7)) : sessions.end();
    if (it == sessions.end()) {
      fail(res, 401, "unauthorized");
      return nullptr;
    }
    if (it->second.replaced) {
      json(res, 401,
           JSONValue(JSONValue::Object{{"code", JSONValue("replaced")},
                                       {"error", JSONValue("signed in elsewhere")}}));
      return nullptr;
    }
    return &it->second;
  }

  std::string issue(const std::string& email, const std::string& provider) {
    std::string token = PKCE::random(24);
    sessions[token] = {email, provider};
    // A first sign-in creates the account, which is nothing more than an entry in docs; a later
    // one keeps the document that is there.
    if (!docs.contains(email)) docs[email] = JSONValue(JSONValue::Object{{"v", JSONValue(1)}});
    return token;
  }

  mutable std::mutex mutex;
  std::set<std::string> configured{"google", "apple"};
  Unconfigured unconfigured = Unconfigured::jsonError;
  std::map<std::string, Login> logins;
  std::map<std::string, Code> codes;
  std::map<std::string, Session> sessions;
  std::map<std::string, JSONValue> docs;
  std::optional<Override> next;
  std::chrono::seconds codeLifetime{60};
  std::chrono::seconds offset{0};
  std::vector<Seen> seen;
};

AccountServer::AccountServer() : state_(std::make_unique<State>()) {
  routes();
  loopback_.start();
}

// Stopped here because members are destroyed in reverse order: state_ would go before loopback_,
// while the handlers still refer to it.
AccountServer::~AccountServer() { loopback_.stop(); }

std::string AccountServer::base() const { return loopback_.base() + "/api"; }

void AccountServer::routes() {
  httplib::Server& s = loopback_.server();
  State& st = *state_;

  // Uses up the pending override on the first request under /api/, whatever its method. /login
  // lies outside that path, so the sign-in page leaves an override in place.
  s.set_pre_routing_handler([this, &st](const httplib::Request& req, httplib::Response& res) {
    std::optional<State::Override> o;
    {
      std::lock_guard lock(st.mutex);
      if (!req.path.starts_with("/api/")) return httplib::Server::HandlerResponse::Unhandled;
      o = std::exchange(st.next, std::nullopt);
    }
    if (!o) return httplib::Server::HandlerResponse::Unhandled;
    // Held without the mutex, so other requests and the test's own calls can go on meanwhile.
    if (o->delay.count() > 0) loopback_.hold(o->delay);
    if (o->stream) {
      // Spaces are valid JSON white space, so the content gives a parser nothing to refuse early.
      // The provider does not mark an end; sending stops when a write fails.
      res.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink& sink) {
        static const std::string chunk(65536, ' ');
        return sink.write(chunk.data(), chunk.size());
      });
      return httplib::Server::HandlerResponse::Handled;
    }
    if (o->status == 0) return httplib::Server::HandlerResponse::Unhandled;
    res.status = o->status;
    res.set_content(o->body, o->contentType.c_str());
    return httplib::Server::HandlerResponse::Handled;
  });

  // Every request as it came, before its reply leaves (the body is read
  // only for requests that reach their route).
  s.set_post_routing_handler([&st](const httplib::Request& req, httplib::Response&) {
    std::lock_guard lock(st.mutex);
    // Taken after the route has run, so a held request is listed when it is answered, not when it
    // arrived.
    Seen seen{req.method, req.target, {}, req.body};
    for (const auto& [name, value] : req.headers) {
      std::string n = name;
      std::transform(n.begin(), n.end(), n.begin(),
                     [](unsigned char c) { return std::tolower(c); });
      seen.headers[n] = value;
    }
    st.seen.push_back(std::move(seen));
  });

  s.Get(R"(/api/v1/auth/([^/]+)/start)",
        [&st](const httplib::Request& req, httplib::Response& res) {
          std::lock_guard lock(st.mutex);
          std::string provider = req.matches[1];
          if (!st.configured.contains(provider)) {
            if (st.unconfigured == Unconfigured::plainText) {
              res.status = 503;
              res.set_content("Service Unavailable: provider not configured", "text/plain");
            } else {
              fail(res, 503, "provider not configured");
            }
            return;
          }
          std::string challenge = req.get_param_value("code_challenge");
          std::string state = req.get_param_value("state");
          if (req.get_param_value("redirect") != redirectAddress)
            return fail(res, 400, "bad redirect");
          if (challenge.size() != challengeLength || !base64urlText(challenge))
            return fail(res, 400, "bad code challenge");
          if (state.empty()) return fail(res, 400, "no state");
          std::string id = PKCE::random(12);
          st.logins[id] = {provider, state, challenge};
          // browse appends its parameters with '&', so this address must already carry a query.
          res.set_redirect("/login?id=" + id);
        });

  s.Get("/login", [&st](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(st.mutex);
    auto it = st.logins.find(req.get_param_value("id"));
    if (it == st.logins.end()) return fail(res, 404, "no such login");
    // Copied before the erase, which would leave a reference dangling. The login is gone whatever
    // follows, so a second visit with the same id gets 404.
    State::Login login = it->second;
    st.logins.erase(it);
    std::string back = std::string(redirectAddress) + "?";
    if (req.has_param("error")) {
      back += "error=" + encodeQueryValue(req.get_param_value("error"));
    } else {
      std::string code = PKCE::random(24);
      // The expiry is fixed now: setCodeLifetime changes later codes only, while advanceClock also
      // ages this one. With the default of 60 seconds, advancing by 60 is enough, as the token
      // route refuses once now >= expires.
      st.codes[code] = {req.get_param_value("email"), login.provider, login.challenge,
                        st.now() + st.codeLifetime};
      back += "code=" + code;
    }
    back += "&state=" + encodeQueryValue(login.state);
    res.set_redirect(back);
    // The address once more as the body: the test's browser reads it there,
    // as its HTTP client decodes a Location header.
    res.set_content(back, "text/plain");
  });

  s.Post("/api/v1/auth/token", [&st](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(st.mutex);
    std::optional<JSONValue> body = JSONValue::parse(req.body);
    const JSONValue* code = body ? (*body)["code"] : nullptr;
    const JSONValue* verifier = body ? (*body)["code_verifier"] : nullptr;
    if (!code || !code->string() || !verifier || !verifier->string())
      return fail(res, 400, "invalid_request");
    auto it = st.codes.find(*code->string());
    if (it == st.codes.end()) return fail(res, 400, "invalid_grant");
    State::Code grant = it->second;
    st.codes.erase(it);  // single use, whatever the outcome
    if (st.now() >= grant.expires) return fail(res, 400, "invalid_grant");
    // Recomputes the challenge from the verifier and compares it with the one given at the start.
    // The code is already erased, so after a wrong verifier the client has to sign in again.
    if (PKCE(*verifier->string()).challenge != grant.challenge)
      return fail(res, 400, "invalid_grant");
    json(res, 200,
         JSONValue(JSONValue::Object{{"token", JSONValue(st.issue(grant.email, grant.provider))}}));
  });

  s.Get("/api/v1/me", [&st](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(st.mutex);
    const State::Session* session = st.authorize(req, res);
    if (!session) return;
    json(res, 200,
         JSONValue(JSONValue::Object{{"email", JSONValue(session->email)},
                                     {"provider", JSONValue(session->provider)}}));
  });

  s.Post("/api/v1/auth/logout", [&st](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(st.mutex);
    if (!st.authorize(req, res)) return;
    // authorize has found the token behind "Bearer ", so cutting 7 characters cannot go out of
    // range.
    st.sessions.erase(req.get_header_value("Authorization").substr(7));
    json(res, 200, JSONValue(JSONValue::Object{{"ok", JSONValue(true)}}));
  });

  s.Delete("/api/v1/account", [&st](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(st.mutex);
    const State::Session* session = st.authorize(req, res);
    if (!session) return;
    // A copy, because session points into the map that erase_if is about to thin out.
    std::string email = session->email;
    st.docs.erase(email);
    std::erase_if(st.sessions, [&](const auto& kv) { return kv.second.email == email; });
    json(res, 200, JSONValue(JSONValue::Object{{"ok", JSONValue(true)}}));
  });

  s.Get("/api/v1/sync", [&st](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(st.mutex);
    const State::Session* session = st.authorize(req, res);
    if (!session) return;
    json(res, 200, JSONValue(JSONValue::Object{{"doc", st.docs[session->email]}}));
  });

  s.Post("/api/v1/sync", [&st](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(st.mutex);
    const State::Session* session = st.authorize(req, res);
    if (!session) return;
    std::optional<JSONValue> body = JSONValue::parse(req.body);
    const JSONValue* changes = body ? (*body)["doc"] : nullptr;
    if (!changes || !changes->object()) return fail(res, 400, "bad document");
    JSONValue& doc = st.docs[session->email];
    // Reads, merges and stores under one lock, so two posts at once cannot lose each other's
    // changes. The reply carries the whole merged document, not only what was posted.
    doc = merge(doc, *changes);
    json(res, 200, JSONValue(JSONValue::Object{{"doc", doc}}));
  });
}

JSONValue AccountServer::merge(const JSONValue& doc, const JSONValue& changes) {
  // Works on a copy. A held value that is not an object starts over as {}.
  JSONValue out = doc.object() ? doc : JSONValue(JSONValue::Object{});
  JSONValue::Object& merged = *out.object();
  merged["v"] = JSONValue(1);
  if (!changes.object()) return out;
  for (const auto& [key, posted] : *changes.object()) {
    if (key == "v" || !posted.object()) continue;
    JSONValue& section = merged[key];
    if (!section.object()) section = JSONValue(JSONValue::Object{});
    if (key == "words") {
      for (const auto& [list, entries] : *posted.object()) {
        if (!entries.object()) continue;
        JSONValue& held = (*section.object())[list];
        if (!held.object()) held = JSONValue(JSONValue::Object{});
        for (const auto& [word, stamp] : *entries.object()) {
          std::optional<std::int64_t> s = stamp.int64();
          if (!s) continue;
          auto it = held.object()->find(word);
          std::optional<std::int64_t> old =
              it == held.object()->end() ? std::nullopt : it->second.int64();
          // The size of a stamp decides, and its sign tells a word from its tombstone. Held 5 and
          // posted -5 tie, and -5 <= 0 takes over; held -5 and posted 5 tie too, but 5 stays out;
          // a posted 6 then beats -5. Either order of 5 and -5 ends at -5.
          bool take = !old || magnitude(*s) > magnitude(*old) ||
                      (magnitude(*s) == magnitude(*old) && *s <= 0);
          if (take) (*held.object())[word] = JSONValue(*s);
        }
      }
      continue;
    }
    for (const auto& [name, reg] : *posted.object()) {
      const JSONValue* t = reg[std::string_view("t")];
      if (!reg.object() || !t || !t->int64()) continue;
      auto it = section.object()->find(name);
      const JSONValue* oldT = it == section.object()->end() ? nullptr : it->second["t"];
      // A register is replaced whole, with all its members, or not at all. A held t of 5 gives way
      // to 6 but not to another 5; a held register without an integer t gives way to any valid
      // one.
      if (!oldT || !oldT->int64() || *t->int64() > *oldT->int64()) (*section.object())[name] = reg;
    }
  }
  return out;
}

void AccountServer::setProviderConfigured(const std::string& provider, bool configured) {
  std::lock_guard lock(state_->mutex);
  if (configured) {
    state_->configured.insert(provider);
  } else {
    state_->configured.erase(provider);
  }
}

void AccountServer::setUnconfiguredReply(Unconfigured how) {
  std::lock_guard lock(state_->mutex);
  state_->unconfigured = how;
}

std::optional<std::string> AccountServer::browse(const std::string& startURL,
                                                 const std::string& email,
                                                 const std::string& error) {
  // httplib's client does not follow redirects unless told to, so each 302 can be checked. No lock
  // is taken here: the handlers that answer these requests need the mutex.
  httplib::Client browser("127.0.0.1", port());
  std::string prefix = loopback_.base();
  if (!startURL.starts_with(prefix)) return std::nullopt;
  auto start = browser.Get(startURL.substr(prefix.size()).c_str());
  if (!start || start->status != 302) return std::nullopt;
  std::string login = start->get_header_value("Location");
  // With an error given, email is not sent at all, and /login then issues no code.
  login +=
      error.empty() ? "&email=" + encodeQueryValue(email) : "&error=" + encodeQueryValue(error);
  auto done = browser.Get(login.c_str());
  if (!done || done->status != 302) return std::nullopt;
  return done->body;
}

std::string AccountServer::issueToken(const std::string& email, const std::string& provider) {
  std::lock_guard lock(state_->mutex);
  return state_->issue(email, provider);
}

void AccountServer::replaceSessions(const std::string& email) {
  std::lock_guard lock(state_->mutex);
  for (auto& [token, session] : state_->sessions)
    if (session.email == email) session.replaced = true;
}

void AccountServer::replyNext(int status, std::string body, std::string contentType) {
  std::lock_guard lock(state_->mutex);
  // Replaces a pending override as a whole, as delayNext and streamNext do: a delay set just
  // before is dropped, not combined with this reply.
  state_->next = State::Override{status, std::move(body), std::move(contentType)};
}

void AccountServer::delayNext(std::chrono::milliseconds delay) {
  std::lock_guard lock(state_->mutex);
  State::Override o;
  o.delay = delay;
  state_->next = o;
}

void AccountServer::streamNext() {
  std::lock_guard lock(state_->mutex);
  State::Override o;
  o.stream = true;
  state_->next = o;
}

void AccountServer::setCodeLifetime(std::chrono::seconds lifetime) {
  std::lock_guard lock(state_->mutex);
  state_->codeLifetime = lifetime;
}

void AccountServer::advanceClock(std::chrono::seconds by) {
  std::lock_guard lock(state_->mutex);
  state_->offset += by;
}

JSONValue AccountServer::document(const std::string& email) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->docs.find(email);
  return it == state_->docs.end() ? JSONValue() : it->second;
}

void AccountServer::setDocument(const std::string& email, JSONValue doc) {
  std::lock_guard lock(state_->mutex);
  state_->docs[email] = std::move(doc);
}

bool AccountServer::hasAccount(const std::string& email) const {
  std::lock_guard lock(state_->mutex);
  // Having a document is what counts as having an account, so setDocument creates one and a DELETE
  // of /api/v1/account removes it.
  return state_->docs.contains(email);
}

std::vector<AccountServer::Seen> AccountServer::requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->seen;
}

}  // namespace drovanel_test

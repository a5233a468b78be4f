#include "SyncAPI.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "drovanel/base/ascii.h"

#ifndef DROVANEL_ACCOUNT_HOST
#define DROVANEL_ACCOUNT_HOST "account.drovanel.invalid"
#endif

namespace DrovanelKit {

using DrovanelPlatform::HttpFailure;
using DrovanelPlatform::HttpReply;
using DrovanelPlatform::HttpRequest;
using DrovanelPlatform::HttpResult;
using DrovanelPlatform::HttpTransfer;

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = drovanel_core::base::ascii::to_lower(c);
  return out;
}

struct UrlParts {
  std::string scheme;  // lower case
  std::string host;    // lower case, brackets kept; empty when absent
};

// Scheme and host of an absolute address; nothing for text that is not one.
std::optional<UrlParts> splitUrl(std::string_view url) {
  for (unsigned char c : url)
    if (c <= 0x20 || c >= 0x7F) return std::nullopt;
  std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(url[0])) return std::nullopt;
  std::string_view scheme = url.substr(0, colon);
  if (!std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
      }))
    return std::nullopt;
  UrlParts parts{lower(scheme), {}};
  std::string_view rest = url.substr(colon + 1);
  if (!rest.starts_with("//")) return parts;
  rest.remove_prefix(2);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (std::size_t at = authority.rfind('@'); at != std::string_view::npos)
    authority.remove_prefix(at + 1);
  std::string_view host, port;
  if (authority.starts_with("[")) {
    std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(0, close + 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty() && after[0] != ':') return std::nullopt;
    if (!after.empty()) port = after.substr(1);
  } else {
    std::size_t c = authority.find(':');
    host = authority.substr(0, c);
    if (c != std::string_view::npos) port = authority.substr(c + 1);
  }
  if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  parts.host = lower(host);
  return parts;
}

std::string percentEncode(std::string_view value) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if (SyncAPI::unreserved.find(static_cast<char>(c)) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

bool providerForms(std::string_view provider) {
  return !provider.empty() && std::all_of(provider.begin(), provider.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

bool success(int status) { return status >= 200 && status <= 299; }

// done told of the outcome alone, whatever the reply holds.
SyncAPI::Done<std::optional<JSONValue>> withoutBody(SyncAPI::Done<> done) {
  return [done = std::move(done)](SyncResult<std::optional<JSONValue>> reply) {
    if (!reply.ok()) return done(reply.error());
    done({});
  };
}

const std::string* stringMember(const std::optional<JSONValue>& reply, std::string_view key) {
  if (!reply) return nullptr;
  const JSONValue* member = (*reply)[key];
  return member ? member->string() : nullptr;
}

}  // namespace

const std::string& SyncAPI::defaultBase() {
  static const std::string base = std::string("https://") + DROVANEL_ACCOUNT_HOST + "/api";
  return base;
}

bool SyncAPI::allowedBase(std::string_view url) {
  std::optional<UrlParts> parts = splitUrl(url);
  if (!parts) return false;
  if (parts->scheme == "https") return !parts->host.empty() && parts->host != "[]";
  if (parts->scheme == "http")
    return parts->host == "127.0.0.1" || parts->host == "localhost" || parts->host == "::1" ||
           parts->host == "[::1]";
  return false;
}

SyncError SyncAPI::error(int status, std::string_view body) {
  std::optional<JSONValue> reply = JSONValue::parse(body);
  const std::string* reasonText = stringMember(reply, "error");
  std::string reason = reasonText ? *reasonText : std::string();
  if (status == 401) {
    const std::string* code = stringMember(reply, "code");
    return code && *code == "replaced" ? SyncError::replaced() : SyncError::unauthorized();
  }
  if (status == 429) return SyncError::rateLimited();
  if (status == 503 && reason == "provider not configured") return SyncError::notConfigured();
  return SyncError::server(status, std::move(reason));
}

SyncAPI::SyncAPI(std::string base, std::string client, DrovanelPlatform::Http& http,
                 std::chrono::milliseconds timeout)
    : base_(allowedBase(base) ? std::move(base) : defaultBase()),
      client_(std::move(client)),
      http_(&http),
      timeout_(timeout) {}

std::string SyncAPI::startURL(std::string_view provider, std::string_view state,
                              std::string_view challenge) const {
  return base_ + "/v1/auth/" + std::string(provider) +
         "/start?redirect=" + percentEncode(redirect) + "&state=" + percentEncode(state) +
         "&code_challenge=" + percentEncode(challenge) + "&client=" + percentEncode(client_);
}

HttpRequest SyncAPI::request(std::string method, std::string url) const {
  HttpRequest r;
  r.method = std::move(method);
  r.url = std::move(url);
  r.timeout = timeout_;
  r.maxBody = maxReply;
  return r;
}

HttpTransfer SyncAPI::send(HttpRequest request, Done<HttpReply> done) const {
  return http_->start(std::move(request), [done = std::move(done)](HttpResult result) {
    if (auto* failure = std::get_if<HttpFailure>(&result)) {
      switch (*failure) {
        case HttpFailure::cancelled: return done(SyncError::cancelled());
        case HttpFailure::tooLarge: return done(SyncError::badResponse());
        case HttpFailure::transport: return done(SyncError::offline());
      }
    }
    HttpReply& reply = std::get<HttpReply>(result);
    if (reply.status < 100 || reply.status > 999) return done(SyncError::badResponse());
    done(std::move(reply));
  });
}

HttpTransfer SyncAPI::call(std::string_view method, std::string_view path,
                           std::optional<std::string_view> token,
                           const std::optional<JSONValue>& body,
                           Done<std::optional<JSONValue>> done) const {
  std::string url = base_;
  while (url.ends_with('/')) url.pop_back();
  url += '/';
  url += path;
  HttpRequest r = request(std::string(method), std::move(url));
  r.headers.emplace_back("Accept", "application/json");
  if (token) r.headers.emplace_back("Authorization", "Bearer " + std::string(*token));
  if (body) {
    r.body = body->data();
    r.headers.emplace_back("Content-Type", "application/json");
  }
  return send(std::move(r), [done = std::move(done)](SyncResult<HttpReply> sent) {
    if (!sent.ok()) return done(sent.error());
    const HttpReply& reply = sent.value();
    if (!success(reply.status)) return done(error(reply.status, reply.body));
    if (reply.body.empty()) return done(std::optional<JSONValue>());
    done(JSONValue::parse(reply.body));
  });
}

HttpTransfer SyncAPI::checkProvider(std::string_view provider, Done<> done) const {
  if (!providerForms(provider)) {
    done(SyncError::notConfigured());
    return 0;
  }
  return send(request("GET", startURL(provider, "probe", "x")), [done = std::move(done)](
                                                                    SyncResult<HttpReply> sent) {
    if (!sent.ok()) return done(sent.error());
    const HttpReply& reply = sent.value();
    if (reply.status == 400) return done({});
    if (reply.status == 503 && reply.body.find("provider not configured") != std::string::npos)
      return done(SyncError::notConfigured());
    done(error(reply.status, reply.body));
  });
}

HttpTransfer SyncAPI::exchange(std::string_view code, std::string_view verifier,
                               Done<std::string> done) const {
  HttpRequest r = request("POST", base_ + "/v1/auth/token");
  r.headers = {{"Accept", "application/json"}, {"Content-Type", "application/json"}};
  r.body = JSONValue(
               JSONValue::Object{{"code", JSONValue(code)}, {"code_verifier", JSONValue(verifier)}})
               .data();
  return send(std::move(r), [done = std::move(done)](SyncResult<HttpReply> sent) {
    if (!sent.ok()) return done(sent.error());
    const HttpReply& reply = sent.value();
    if (!success(reply.status)) return done(error(reply.status, reply.body));
    std::optional<JSONValue> decoded = JSONValue::parse(reply.body);
    const std::string* token = stringMember(decoded, "token");
    if (!token || token->empty()) return done(SyncError::badResponse());
    done(*token);
  });
}

HttpTransfer SyncAPI::me(std::string_view token, Done<Account> done) const {
  return call("GET", "v1/me", token, std::nullopt,
              [done = std::move(done)](SyncResult<std::optional<JSONValue>> reply) {
                if (!reply.ok()) return done(reply.error());
                Account account;
                if (const std::string* email = stringMember(reply.value(), "email"))
                  account.email = *email;
                if (const std::string* provider = stringMember(reply.value(), "provider"))
                  account.provider = *provider;
                done(std::move(account));
              });
}

HttpTransfer SyncAPI::logout(std::string_view token, Done<> done) const {
  return call("POST", "v1/auth/logout", token, std::nullopt, withoutBody(std::move(done)));
}

HttpTransfer SyncAPI::deleteAccount(std::string_view token, Done<> done) const {
  return call("DELETE", "v1/account", token, std::nullopt, withoutBody(std::move(done)));
}

HttpTransfer SyncAPI::fetch(std::string_view token, Done<JSONValue> done) const {
  return call("GET", "v1/sync", token, std::nullopt,
              [done = std::move(done)](SyncResult<std::optional<JSONValue>> reply) {
                if (!reply.ok()) return done(reply.error());
                const JSONValue* doc = reply.value() ? (*reply.value())["doc"] : nullptr;
                if (doc && doc->object()) return done(*doc);
                done(JSONValue(JSONValue::Object{}));
              });
}

HttpTransfer SyncAPI::sync(std::string_view token, const JSONValue& changes,
                           Done<JSONValue> done) const {
  JSONValue body(JSONValue::Object{{"doc", changes}});
  return call("POST", "v1/sync", token, body,
              [done = std::move(done)](SyncResult<std::optional<JSONValue>> reply) {
                if (!reply.ok()) return done(reply.error());
                if (!reply.value()) return done(SyncError::badResponse());
                const JSONValue* doc = (*reply.value())["doc"];
                if (!doc) return done(SyncError::badResponse());
                if (doc->object()) return done(*doc);
                done(JSONValue(JSONValue::Object{}));
              });
}

}  // namespace DrovanelKit

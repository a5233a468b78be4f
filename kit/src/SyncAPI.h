#pragma once
// The companion's client of the account server: the sign-in start address
// and provider probe, the code exchange, the account, sign-out, deletion and
// the sync document. Every failure is a SyncError. An immutable value.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Http.h"
#include "JSONValue.h"
#include "SyncError.h"

namespace DrovanelKit {

class SyncAPI {
 public:
  template <class T = std::monostate>
  using Done = std::function<void(SyncResult<T>)>;

  struct Account {
    std::optional<std::string> email;
    std::optional<std::string> provider;
    bool operator==(const Account&) const = default;
  };

  static constexpr std::chrono::milliseconds requestTimeout{60000};
  // Replies beyond this fail as badResponse.
  static constexpr std::size_t maxReply = std::size_t{16} << 20;
  static constexpr std::string_view redirect = "drovanel://auth";
  static constexpr std::string_view unreserved =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";

  // https, the account server's host (a build option), path /api.
  static const std::string& defaultBase();
  // https with a host; http only on the loopback host.
  static bool allowedBase(std::string_view url);
  // The error for a reply outside 200 to 299.
  static SyncError error(int status, std::string_view body);

  // A base that allowedBase refuses is replaced by defaultBase. http must
  // outlive the value; timeout is the time-out of every request.
  SyncAPI(std::string base, std::string client, DrovanelPlatform::Http& http,
          std::chrono::milliseconds timeout = requestTimeout);

  const std::string& base() const { return base_; }
  const std::string& client() const { return client_; }

  // The address at which the browser sign-in starts.
  std::string startURL(std::string_view provider, std::string_view state,
                       std::string_view challenge) const;

  // Each operation completes through done exactly once, where the Http
  // client delivers completions, and returns its transfer for cancel().
  // A provider outside [a-z0-9_-] fails with notConfigured before any
  // request, done running before the call returns (transfer 0).
  DrovanelPlatform::HttpTransfer checkProvider(std::string_view provider, Done<> done) const;
  DrovanelPlatform::HttpTransfer exchange(std::string_view code, std::string_view verifier,
                                          Done<std::string> done) const;
  DrovanelPlatform::HttpTransfer me(std::string_view token, Done<Account> done) const;
  DrovanelPlatform::HttpTransfer logout(std::string_view token, Done<> done) const;
  DrovanelPlatform::HttpTransfer deleteAccount(std::string_view token, Done<> done) const;
  // The server's document, an empty object when it has none.
  DrovanelPlatform::HttpTransfer fetch(std::string_view token, Done<JSONValue> done) const;
  // Posts the changes; the merged document.
  DrovanelPlatform::HttpTransfer sync(std::string_view token, const JSONValue& changes,
                                      Done<JSONValue> done) const;
  // The transfer ends as cancelled.
  void cancel(DrovanelPlatform::HttpTransfer transfer) const { http_->cancel(transfer); }

  // A request to base + path with "Accept" JSON, the bearer token and a JSON
  // body when given; its reply decoded, nothing for an empty or non-JSON body.
  DrovanelPlatform::HttpTransfer call(std::string_view method, std::string_view path,
                                      std::optional<std::string_view> token,
                                      const std::optional<JSONValue>& body,
                                      Done<std::optional<JSONValue>> done) const;
  // The request as given; its status and body, or offline, cancelled or badResponse.
  DrovanelPlatform::HttpTransfer send(DrovanelPlatform::HttpRequest request,
                                      Done<DrovanelPlatform::HttpReply> done) const;

 private:
  DrovanelPlatform::HttpRequest request(std::string method, std::string url) const;

  std::string base_;
  std::string client_;
  DrovanelPlatform::Http* http_;
  std::chrono::milliseconds timeout_;
};

}  // namespace DrovanelKit

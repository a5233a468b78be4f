#pragma once
// The one error of the account operations, with the text the user sees.
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace DrovanelKit {

class SyncError {
 public:
  enum class Kind : std::uint8_t {
    denied,         // the sign-in callback carried an error other than a cancellation
    server,         // a status that no other case covers
    unauthorized,   // 401 without the "replaced" code
    notConfigured,  // the sign-in provider is not configured on the server
    rateLimited,    // 429
    offline,        // transport failure other than cancellation
    cancelled,      // the transfer or the sign-in was cancelled
    stateMismatch,  // the sign-in callback's state is missing or another one
    badResponse,    // a reply that lacks what the operation needs
    localRead,      // the local data could not be gathered
    replaced,       // 401 "replaced": the account signed in elsewhere
  };

  static SyncError denied(std::string error) {
    return SyncError(Kind::denied, 0, std::move(error));
  }
  static SyncError server(int status, std::string reason) {
    return SyncError(Kind::server, status, std::move(reason));
  }
  static SyncError unauthorized() { return SyncError(Kind::unauthorized); }
  static SyncError notConfigured() { return SyncError(Kind::notConfigured); }
  static SyncError rateLimited() { return SyncError(Kind::rateLimited); }
  static SyncError offline() { return SyncError(Kind::offline); }
  static SyncError cancelled() { return SyncError(Kind::cancelled); }
  static SyncError stateMismatch() { return SyncError(Kind::stateMismatch); }
  static SyncError badResponse() { return SyncError(Kind::badResponse); }
  static SyncError localRead() { return SyncError(Kind::localRead); }
  static SyncError replaced() { return SyncError(Kind::replaced); }

  Kind kind() const { return kind_; }
  // The status of server; 0 for every other case.
  int status() const { return status_; }
  // The error text of denied, the reason of server; empty otherwise. Never shown.
  const std::string& text() const { return text_; }

  // What the user is shown; nothing for cancelled.
  std::optional<std::string_view> message() const;

  bool operator==(const SyncError&) const = default;

 private:
  explicit SyncError(Kind kind, int status = 0, std::string text = {})
      : kind_(kind), status_(status), text_(std::move(text)) {}

  Kind kind_;
  int status_;
  std::string text_;
};

// A value or the SyncError that kept it from being made.
template <class T = std::monostate>
class SyncResult {
 public:
  SyncResult() requires std::same_as<T, std::monostate> : v_(T{}) {}
  SyncResult(T value) : v_(std::move(value)) {}
  SyncResult(SyncError error) : v_(std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  const T& value() const { return std::get<0>(v_); }
  T& value() { return std::get<0>(v_); }
  const SyncError& error() const { return std::get<1>(v_); }

  bool operator==(const SyncResult&) const = default;

 private:
  std::variant<T, SyncError> v_;
};

}  // namespace DrovanelKit

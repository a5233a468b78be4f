#pragma once
// A test account server on 127.0.0.1: the account API under /api with
// Bearer tokens and a merge of posted changes, and the identity provider of
// the browser sign-in (S256 check, single-use codes that expire). Knobs
// make it answer otherwise.
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "JSONValue.h"
#include "LoopbackServer.h"

namespace drovanel_test {

class AccountServer {
 public:
  struct Seen {
    std::string method;
    std::string target;                          // path and query as sent
    std::map<std::string, std::string> headers;  // names lower case
    std::string body;
  };

  // How the start of a provider that is not configured answers.
  enum class Unconfigured { jsonError, plainText };

  AccountServer();
  ~AccountServer();

  // "http://127.0.0.1:<port>/api"
  std::string base() const;
  int port() const { return loopback_.port(); }

  // Providers "google" and "apple" are configured at first.
  void setProviderConfigured(const std::string& provider, bool configured);
  void setUnconfiguredReply(Unconfigured how);

  // What a browser does with the start address: follows the server to its
  // login step and signs in as email (or answers with error); the address
  // the sign-in returns to. Nothing when the server stops the way earlier.
  std::optional<std::string> browse(const std::string& startURL, const std::string& email,
                                    const std::string& error = "");

  // A session token for email, as a finished sign-in gives one.
  std::string issueToken(const std::string& email, const std::string& provider = "google");
  // Every session of email ends as replaced by a sign-in elsewhere.
  void replaceSessions(const std::string& email);

  // The next request under /api gets this reply instead.
  void replyNext(int status, std::string body, std::string contentType = "application/json");
  // The next request under /api waits this long (or until the end) first.
  void delayNext(std::chrono::milliseconds delay);
  // An endless body for the next request under /api.
  void streamNext();

  void setCodeLifetime(std::chrono::seconds lifetime);
  void advanceClock(std::chrono::seconds by);

  DrovanelKit::JSONValue document(const std::string& email) const;
  void setDocument(const std::string& email, DrovanelKit::JSONValue doc);
  bool hasAccount(const std::string& email) const;
  std::vector<Seen> requests() const;

  // The merge of posted changes into a document: per word the larger
  // |stamp|, a tie to the tombstone; per register the larger "t".
  static DrovanelKit::JSONValue merge(const DrovanelKit::JSONValue& doc,
                                      const DrovanelKit::JSONValue& changes);

 private:
  struct State;
  void routes();

  LoopbackServer loopback_;
  std::unique_ptr<State> state_;
};

}  // namespace drovanel_test

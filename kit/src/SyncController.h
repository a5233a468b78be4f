#pragma once
// The companion's driver of account sync: the signed-in account's token and
// sync.json, sync runs against the account server (never two at once), the
// debounce of local changes and the periodic sync, sign-in through the
// browser, sign-out and account deletion. Main thread; owned through
// std::shared_ptr, and what waits on a delay or the timer holds it weakly.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Http.h"
#include "JSONValue.h"
#include "MainLoop.h"
#include "SecretStore.h"
#include "SyncAPI.h"
#include "SyncDoc.h"
#include "SyncError.h"
#include "SyncFile.h"
#include "TokenStore.h"
#include "WebAuthSession.h"

namespace DrovanelKit {

// The settings window's handle, on which a browser sheet would be placed.
using AuthAnchor = DrovanelPlatform::AuthAnchor;

// The app shell as sync sees it. Held weakly; a run holds it strongly
// until it ends.
class SyncHost {
 public:
  virtual ~SyncHost() = default;
  // The words and registers now; nothing when they cannot be read now.
  virtual std::optional<SyncLocal> syncLocal() = 0;
  // One register's value in the form in which it is compared and stored;
  // doc is the document it is read in (null when there is none).
  virtual JSONValue syncNormalize(std::string_view section, std::string_view key,
                                  const JSONValue& value, const JSONValue& doc) = 0;
  virtual void syncApplyWords(const WordPlan& plan) = 0;
  virtual void syncApplyRegisters(const SyncRegisterUpdates& regs) = 0;
};

class SyncController : public std::enable_shared_from_this<SyncController> {
 public:
  enum class Phase { signedOut, signingIn, signedIn };
  // The published fields, as observers are told of their changes.
  enum class Field { phase, email, provider, lastSyncMs, busy, message };
  using Observer = std::function<void(Field)>;

  // What the creator lends the controller; each must outlive it.
  struct Services {
    DrovanelPlatform::Http& http;
    DrovanelPlatform::SecretStore& secrets;
    DrovanelPlatform::MainLoop& loop;  // its clock is the wall clock of sync
    DrovanelPlatform::WebAuthSession& web;
  };

  static constexpr std::string_view cancelledFallback = "지금은 맞추지 못했어요";
  static constexpr std::string_view signInFallback = "로그인하지 못했어요";
  static constexpr std::string_view deleted = "계정을 삭제했어요";
  static constexpr std::string_view deleteFailed = "계정을 삭제하지 못했어요. 다시 해 주세요";
  static constexpr std::string_view callbackScheme = "drovanel";

  // Reads the token and sync.json; without a token a leftover sync.json is
  // removed. Starts no sync and no timer.
  static std::shared_ptr<SyncController> create(std::string client, std::filesystem::path fileURL,
                                                std::string keychainService, std::string base,
                                                Services services);
  ~SyncController();
  SyncController(const SyncController&) = delete;
  SyncController& operator=(const SyncController&) = delete;

  Phase phase() const { return phase_; }
  const std::optional<std::string>& email() const { return email_; }
  const std::optional<std::string>& provider() const { return provider_; }
  std::optional<std::int64_t> lastSyncMs() const { return lastSyncMs_; }
  bool busy() const { return busy_; }
  const std::optional<std::string>& message() const { return message_; }

  bool signedIn() const { return phase_ == Phase::signedIn; }
  // "Apple", "Google", another provider as given, empty without one.
  std::string providerLabel() const;

  // Told of every change of a published field; until removeObserver.
  std::uint64_t addObserver(Observer observer);
  void removeObserver(std::uint64_t id);

  void setHost(const std::shared_ptr<SyncHost>& host) { host_ = host; }
  void setDebounceSeconds(double s) { debounceSeconds_ = s; }
  void setPeriodSeconds(double s) { periodSeconds_ = s; }

  // One run; done (if given) runs once it has ended, also when it did not start.
  void sync(bool manual, bool skipIfUnchanged, std::function<void()> done = {});
  void syncNow(std::function<void()> done = {});
  void syncIfSignedIn();
  // One debounced run, debounceSeconds after the last call.
  void localChanged();
  void startPeriodic();
  void stopPeriodic();
  void signOut(std::function<void()> done = {});
  // done(true) when the account is gone or nothing was signed in.
  void deleteAccount(std::function<void(bool)> done = {});

  // Sign-in with the provider's identifier; anchor is the settings window.
  void signIn(std::string provider, AuthAnchor::Window anchor);
  // The settings window's cancel control while the browser is open: the
  // sign-in ends as cancelled.
  void cancelSignIn();

  // "방금", "n분 전", "HH:mm", "어제 HH:mm" or "M월 d일 HH:mm" in the
  // local time zone; now in seconds since the epoch.
  static std::string ago(std::optional<std::int64_t> ms, double now);

 private:
  struct Run;

  SyncController(std::string client, std::filesystem::path fileURL, std::string keychainService,
                 std::string base, Services services);
  void load();

  template <class T>
  void publish(T& field, T value, Field which);
  void setPhase(Phase p) { publish(phase_, p, Field::phase); }
  void setMessage(std::optional<std::string> m) { publish(message_, std::move(m), Field::message); }
  void setBusy(bool b) { publish(busy_, b, Field::busy); }

  std::int64_t nowMs() const;
  bool current(const std::string& runToken) const;
  void afterLocal(const std::shared_ptr<Run>& run, std::optional<JSONValue> server);
  void applyMerged(const std::shared_ptr<Run>& run, JSONValue merged);
  void fail(const std::shared_ptr<Run>& run, const SyncError& error);
  void endQuietly(const std::shared_ptr<Run>& run);
  void finish(const std::shared_ptr<Run>& run);
  // An error that ended the session (401, or signed in elsewhere): signs
  // out locally and shows why; false for any other error.
  bool signedOutBy(const SyncError& error);
  void clearLocal();

  using BrowserDone = std::function<void(SyncResult<std::string>)>;
  void openBrowser(const std::string& url, AuthAnchor::Window anchor, BrowserDone done);
  void signInFailed(const SyncError& error);
  void signedInWith(std::string provider, std::string newToken);

  // Published.
  Phase phase_ = Phase::signedOut;
  std::optional<std::string> email_;
  std::optional<std::string> provider_;
  std::optional<std::int64_t> lastSyncMs_;
  bool busy_ = false;
  std::optional<std::string> message_;

  std::weak_ptr<SyncHost> host_;
  Services services_;
  SyncAPI api_;
  std::filesystem::path fileURL_;
  TokenStore tokens_;
  double debounceSeconds_ = 3;
  double periodSeconds_ = 900;
  SyncFile file_;
  std::optional<std::string> token_;
  bool running_ = false;
  bool again_ = false;
  bool applying_ = false;
  std::optional<DrovanelPlatform::Cancel> debounce_;
  std::optional<DrovanelPlatform::Timer> timer_;
  bool web_ = false;
  std::shared_ptr<const AuthAnchor> anchor_;

  std::uint64_t nextObserver_ = 1;
  std::map<std::uint64_t, Observer> observers_;
};

}  // namespace DrovanelKit

#include "SyncController.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "PKCE.h"
#include "SyncCallback.h"

namespace DrovanelKit {

using DrovanelPlatform::WebAuthSession;

// One sync run: what it keeps from its start to its end.
struct SyncController::Run {
  bool manual;
  bool skipIfUnchanged;
  std::string token;  // the run token
  std::shared_ptr<SyncHost> host;
  std::optional<SyncLocal> local;  // what was sent
  std::function<void()> done;
};

SyncController::SyncController(std::string client, std::filesystem::path fileURL,
                               std::string keychainService, std::string base, Services services)
    : services_(services),
      api_(std::move(base), std::move(client), services.http),
      fileURL_(std::move(fileURL)),
      tokens_(services.secrets, std::move(keychainService), "session") {}

std::shared_ptr<SyncController> SyncController::create(std::string client,
                                                       std::filesystem::path fileURL,
                                                       std::string keychainService,
                                                       std::string base, Services services) {
  std::shared_ptr<SyncController> c(new SyncController(std::move(client), std::move(fileURL),
                                                       std::move(keychainService), std::move(base),
                                                       services));
  c->load();
  return c;
}

SyncController::~SyncController() {
  if (debounce_) debounce_->cancel();
  if (timer_) timer_->invalidate();
}

void SyncController::load() {
  token_ = tokens_.read();
  if (!token_) {
    // Without an account the state of an earlier one goes, readable or not.
    std::error_code ec;
    std::filesystem::remove(fileURL_, ec);
    return;
  }
  file_ = SyncFile::load(fileURL_).value_or(SyncFile{});
  phase_ = Phase::signedIn;
  email_ = file_.email;
  provider_ = file_.provider;
  lastSyncMs_ = file_.last_sync_ms;
}

template <class T>
void SyncController::publish(T& field, T value, Field which) {
  if (field == value) return;
  field = std::move(value);
  // An observer may add or remove observers.
  std::vector<Observer> told;
  for (const auto& [id, fn] : observers_) told.push_back(fn);
  for (const Observer& fn : told) fn(which);
}

std::uint64_t SyncController::addObserver(Observer observer) {
  const std::uint64_t id = nextObserver_++;
  observers_.emplace(id, std::move(observer));
  return id;
}

void SyncController::removeObserver(std::uint64_t id) { observers_.erase(id); }

std::string SyncController::providerLabel() const {
  if (!provider_) return {};
  if (*provider_ == "apple") return "Apple";
  if (*provider_ == "google") return "Google";
  return *provider_;
}

std::int64_t SyncController::nowMs() const {
  const DrovanelPlatform::Clock& clock = services_.loop.clock();
  return syncNowMs([&clock] {
    using namespace std::chrono;
    return system_clock::time_point(
        duration_cast<system_clock::duration>(duration<double>(clock.now())));
  });
}

// --- One sync run -------------------------------------------------------

bool SyncController::current(const std::string& runToken) const {
  return phase_ == Phase::signedIn && token_ == runToken;
}

void SyncController::sync(bool manual, bool skipIfUnchanged, std::function<void()> done) {
  std::shared_ptr<SyncHost> host = host_.lock();
  if (!token_ || phase_ != Phase::signedIn || !host) {
    if (done) done();
    return;
  }
  if (running_) {
    again_ = true;
    if (done) done();
    return;
  }
  running_ = true;
  setBusy(true);
  if (manual) setMessage(std::nullopt);
  auto run = std::make_shared<Run>(
      Run{manual, skipIfUnchanged, *token_, std::move(host), std::nullopt, std::move(done)});
  if (file_.shadow) return afterLocal(run, std::nullopt);
  api_.fetch(run->token, [self = shared_from_this(), run](SyncResult<JSONValue> server) {
    if (!server.ok()) return self->fail(run, server.error());
    if (!self->current(run->token)) return self->endQuietly(run);
    self->afterLocal(run, std::move(server.value()));
  });
}

void SyncController::afterLocal(const std::shared_ptr<Run>& run, std::optional<JSONValue> server) {
  run->local = run->host->syncLocal();
  if (!run->local) return fail(run, SyncError::localRead());
  const std::int64_t now = nowMs();
  const JSONValue* shadow = file_.shadow ? &*file_.shadow : nullptr;
  const JSONValue doc = shadow ? *shadow : JSONValue();
  SyncHost& host = *run->host;
  const JSONValue changes = SyncDoc::changes(
      *run->local, shadow, server ? &*server : nullptr, now,
      [&host, &doc](std::string_view section, std::string_view key, const JSONValue& value) {
        return host.syncNormalize(section, key, value, doc);
      });
  if (run->skipIfUnchanged && shadow && SyncDoc::isEmpty(changes)) return endQuietly(run);
  api_.sync(run->token, changes, [self = shared_from_this(), run](SyncResult<JSONValue> merged) {
    if (!merged.ok()) return self->fail(run, merged.error());
    if (!self->current(run->token)) return self->endQuietly(run);
    self->applyMerged(run, std::move(merged.value()));
  });
}

void SyncController::applyMerged(const std::shared_ptr<Run>& run, JSONValue merged) {
  SyncHost& host = *run->host;
  std::optional<SyncLocal> current = host.syncLocal();
  if (!current) return fail(run, SyncError::localRead());
  applying_ = true;
  const WordPlan plan = SyncDoc::wordPlan(&run->local->words, current->words, merged);
  if (!plan.isEmpty()) host.syncApplyWords(plan);
  const SyncRegisterUpdates regs = SyncDoc::registerUpdates(
      *current, &*run->local, merged,
      [&host, &merged](std::string_view section, std::string_view key, const JSONValue& value) {
        return host.syncNormalize(section, key, value, merged);
      });
  if (!regs.empty()) host.syncApplyRegisters(regs);
  applying_ = false;
  file_.shadow = std::move(merged);
  file_.last_sync_ms = nowMs();
  file_.save(fileURL_);
  publish(lastSyncMs_, file_.last_sync_ms, Field::lastSyncMs);
  if (run->manual) setMessage(std::nullopt);
  finish(run);
}

void SyncController::fail(const std::shared_ptr<Run>& run, const SyncError& error) {
  applying_ = false;
  // A failure for a token that is no longer the account's (signed out, or
  // signed in again meanwhile) must not end the new sign-in.
  if (!current(run->token)) return endQuietly(run);
  if (!signedOutBy(error) && run->manual) {
    setMessage(std::string(error.message().value_or(cancelledFallback)));
  }
  finish(run);
}

void SyncController::endQuietly(const std::shared_ptr<Run>& run) {
  running_ = false;
  setBusy(false);
  if (run->done) std::exchange(run->done, nullptr)();
}

void SyncController::finish(const std::shared_ptr<Run>& run) {
  if (again_) {
    again_ = false;
    services_.loop.post([self = shared_from_this()] { self->sync(false, false); });
  }
  endQuietly(run);
}

// --- Triggers -----------------------------------------------------------

void SyncController::syncNow(std::function<void()> done) { sync(true, false, std::move(done)); }

void SyncController::syncIfSignedIn() {
  if (phase_ != Phase::signedIn) return;
  services_.loop.post([self = shared_from_this()] { self->sync(false, false); });
}

void SyncController::localChanged() {
  if (phase_ != Phase::signedIn || applying_) return;
  if (debounce_) debounce_->cancel();
  std::weak_ptr<SyncController> weak = weak_from_this();
  DrovanelPlatform::MainLoop& loop = services_.loop;
  debounce_ = loop.postAfter(DrovanelPlatform::Duration(debounceSeconds_), [weak, &loop] {
    loop.post([weak] {
      if (auto self = weak.lock()) self->sync(false, true);
    });
  });
}

void SyncController::startPeriodic() {
  if (timer_) return;
  std::weak_ptr<SyncController> weak = weak_from_this();
  DrovanelPlatform::MainLoop& loop = services_.loop;
  timer_ = loop.repeating(DrovanelPlatform::Duration(periodSeconds_), [weak, &loop] {
    loop.post([weak] {
      auto self = weak.lock();
      if (self && self->phase_ == Phase::signedIn) self->sync(false, false);
    });
  });
}

void SyncController::stopPeriodic() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

// --- Sign-out and deletion ----------------------------------------------

void SyncController::signOut(std::function<void()> done) {
  if (!token_) {
    clearLocal();
    if (done) done();
    return;
  }
  api_.logout(*token_, [self = shared_from_this(), done = std::move(done)](SyncResult<>) {
    self->clearLocal();
    if (done) done();
  });
}

void SyncController::deleteAccount(std::function<void(bool)> done) {
  auto report = [done = std::move(done)](bool gone) {
    if (done) done(gone);
  };
  if (!token_) {
    clearLocal();
    return report(true);
  }
  setBusy(true);
  api_.deleteAccount(*token_, [self = shared_from_this(), report](SyncResult<> result) {
    bool gone = false;
    if (result.ok()) {
      self->clearLocal();
      self->setMessage(std::string(deleted));
      gone = true;
    } else if (!self->signedOutBy(result.error())) {
      self->setMessage(std::string(deleteFailed));
    }
    self->setBusy(false);
    report(gone);
  });
}

bool SyncController::signedOutBy(const SyncError& error) {
  const SyncError::Kind kind = error.kind();
  if (kind != SyncError::Kind::unauthorized && kind != SyncError::Kind::replaced) return false;
  clearLocal();
  setMessage(std::string(*error.message()));
  return true;
}

void SyncController::clearLocal() {
  if (debounce_) debounce_->cancel();
  debounce_.reset();
  tokens_.remove();
  token_.reset();
  std::error_code ec;
  std::filesystem::remove(fileURL_, ec);
  file_ = SyncFile{};
  setPhase(Phase::signedOut);
  publish(email_, std::optional<std::string>(), Field::email);
  publish(provider_, std::optional<std::string>(), Field::provider);
  publish(lastSyncMs_, std::optional<std::int64_t>(), Field::lastSyncMs);
}

// --- Sign-in ------------------------------------------------------------

void SyncController::signIn(std::string provider, AuthAnchor::Window anchor) {
  if (phase_ != Phase::signedOut) return;
  setPhase(Phase::signingIn);
  setMessage(std::nullopt);
  auto self = shared_from_this();
  api_.checkProvider(provider, [self, provider, anchor](SyncResult<> probe) {
    if (!probe.ok()) return self->signInFailed(probe.error());
    auto pkce = std::make_shared<PKCE>(PKCE::make());
    std::string state = PKCE::random(24);
    const std::string url = self->api_.startURL(provider, state, pkce->challenge);
    self->openBrowser(url, anchor, [self, provider, pkce, state](SyncResult<std::string> back) {
      if (!back.ok()) return self->signInFailed(back.error());
      SyncResult<std::string> code = SyncCallback::code(back.value(), state);
      if (!code.ok()) return self->signInFailed(code.error());
      self->api_.exchange(code.value(), pkce->verifier,
                          [self, provider](SyncResult<std::string> newToken) {
                            if (!newToken.ok()) return self->signInFailed(newToken.error());
                            if (!self->tokens_.save(newToken.value()))
                              return self->signInFailed(SyncError::badResponse());
                            self->signedInWith(provider, std::move(newToken.value()));
                          });
    });
  });
}

void SyncController::signedInWith(std::string provider, std::string newToken) {
  token_ = newToken;
  api_.me(newToken,
          [self = shared_from_this(), provider, newToken](SyncResult<SyncAPI::Account> account) {
            // A sign-out while the account was read dropped the token: stay signed out.
            if (self->token_ != newToken) return;
            SyncFile file;
            file.provider = provider;
            if (account.ok()) {
              file.email = account.value().email;
              if (account.value().provider) file.provider = account.value().provider;
            }
            self->file_ = file;
            self->file_.save(self->fileURL_);
            self->publish(self->email_, self->file_.email, Field::email);
            self->publish(self->provider_, self->file_.provider, Field::provider);
            self->publish(self->lastSyncMs_, std::optional<std::int64_t>(), Field::lastSyncMs);
            self->setPhase(Phase::signedIn);
            self->sync(true, false);
          });
}

void SyncController::signInFailed(const SyncError& error) {
  if (phase_ == Phase::signingIn) setPhase(Phase::signedOut);
  setMessage(std::string(error.message().value_or(signInFallback)));
}

void SyncController::openBrowser(const std::string& url, AuthAnchor::Window anchor,
                                 BrowserDone done) {
  WebAuthSession& web = services_.web;
  anchor_ = std::make_shared<AuthAnchor>(anchor);
  web.setPresentationAnchor(anchor_);
  web_ = true;
  std::weak_ptr<SyncController> weak = weak_from_this();
  const bool started =
      web.start(url, std::string(callbackScheme), [weak, done](WebAuthSession::Outcome outcome) {
        if (auto self = weak.lock()) {
          self->web_ = false;
          self->anchor_.reset();
        }
        if (auto* back = std::get_if<std::string>(&outcome)) return done(std::move(*back));
        const WebAuthSession::Error error = std::get<WebAuthSession::Error>(outcome);
        done(error.code == WebAuthSession::canceledLogin ? SyncError::cancelled()
                                                         : SyncError::offline());
      });
  if (!started) {
    web_ = false;
    anchor_.reset();
    done(SyncError::badResponse());
  }
}

void SyncController::cancelSignIn() {
  if (web_) services_.web.cancel();
}

// --- Relative time ------------------------------------------------------

namespace {

bool localDay(std::time_t t, std::tm& out) { return ::localtime_r(&t, &out) != nullptr; }

bool sameDay(const std::tm& a, const std::tm& b) {
  return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday;
}

// Seconds to a time_t, saturated at the ends of its range.
std::time_t toTime(double seconds) {
  constexpr double lo = static_cast<double>(std::numeric_limits<std::time_t>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<std::time_t>::max());
  if (!(seconds > lo)) return std::numeric_limits<std::time_t>::min();
  if (!(seconds < hi)) return std::numeric_limits<std::time_t>::max();
  return static_cast<std::time_t>(std::floor(seconds));
}

}  // namespace

std::string SyncController::ago(std::optional<std::int64_t> ms, double now) {
  if (!ms) return "아직 안 했어요";
  const double date = static_cast<double>(*ms) / 1000.0;
  const double s = std::round(now - date);
  if (s < 60) return "방금";
  if (s < 3600) return std::to_string(static_cast<int>(s / 60)) + "분 전";
  std::tm d{}, today{};
  // Every 64-bit millisecond count lies within the calendar's years.
  if (!localDay(toTime(date), d) || !localDay(toTime(now), today)) return {};
  char hm[16];
  std::snprintf(hm, sizeof hm, "%02d:%02d", d.tm_hour, d.tm_min);
  if (sameDay(d, today)) return hm;
  // The previous calendar day, found at its noon so that no change of
  // daylight saving moves it.
  std::tm yesterday = today;
  yesterday.tm_mday -= 1;
  yesterday.tm_hour = 12;
  yesterday.tm_min = yesterday.tm_sec = 0;
  yesterday.tm_isdst = -1;
  std::tm y{};
  const std::time_t noon = std::mktime(&yesterday);
  if (noon != static_cast<std::time_t>(-1) && localDay(noon, y) && sameDay(d, y))
    return std::string("어제 ") + hm;
  return std::to_string(d.tm_mon + 1) + "월 " + std::to_string(d.tm_mday) + "일 " + hm;
}

}  // namespace DrovanelKit

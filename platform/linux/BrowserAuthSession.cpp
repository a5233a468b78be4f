/*
 * Opens a sign-in address with a spawned opener program and keeps at most one session waiting for
 * the address that comes back. A return address, a cancel, the time-out, a failed opener and a
 * newer start all end the waiting session through State::complete, which posts the caller's
 * completion to the loop. The timer and the worker task hold the state weakly and remember their
 * session number, so a late one finds nothing to do.
 */
#include "linux/BrowserAuthSession.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>
#include <utility>

#include "linux/AuthHandOff.h"

extern char** environ;

namespace DrovanelPlatform {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The scheme of an absolute address, lower case; empty when there is none.
std::string schemeOf(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  const std::string_view scheme = url.substr(0, colon);
  if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return {};
  const bool forms = std::all_of(scheme.begin(), scheme.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
  return forms ? lower(scheme) : std::string();
}

// The host of "scheme://[user@]host[:port]/...", lower case.
std::string hostOf(std::string_view url) {
  const std::size_t slashes = url.find("://");
  if (slashes == std::string_view::npos) return {};
  std::string_view authority = url.substr(slashes + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
    authority.remove_prefix(at + 1);
  // An IPv6 host keeps its brackets: "[::1]:8080" gives "[::1]". Without a closing bracket, find
  // gives npos, npos + 1 wraps to 0 and the host is empty.
  if (authority.starts_with("[")) return lower(authority.substr(0, authority.find(']') + 1));
  return lower(authority.substr(0, authority.find(':')));
}

}  // namespace

struct BrowserAuthSession::State {
  MainLoop& loop;
  std::vector<std::string> opener;
  Duration timeout;
  std::shared_ptr<const AuthAnchor> anchor;
  // The waiting session.
  std::uint64_t session = 0;  // 0: none waits
  // Only grows, so no two sessions share a number and 0 stays free to mean none.
  std::uint64_t next = 1;
  std::string scheme;
  Completion completion;
  Cancel timer;

  State(MainLoop& l, std::vector<std::string> o, Duration t)
      : loop(l), opener(std::move(o)), timeout(t) {}

  // Ends the waiting session with outcome, which reaches its completion
  // through the loop.
  void complete(Outcome outcome) {
    // The first ending wins; session is cleared before anything else, so a completion is posted
    // once at most.
    if (session == 0) return;
    session = 0;
    timer.cancel();
    loop.post([done = std::exchange(completion, nullptr), outcome = std::move(outcome)]() mutable {
      done(std::move(outcome));
    });
  }
};

BrowserAuthSession::BrowserAuthSession(MainLoop& loop, std::vector<std::string> opener,
                                       Duration timeout)
    : state_(std::make_shared<State>(loop, std::move(opener), timeout)) {}

BrowserAuthSession::~BrowserAuthSession() { state_->timer.cancel(); }

bool BrowserAuthSession::openable(std::string_view url) {
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c >= 0x7F; }))
    return false;
  const std::string scheme = schemeOf(url);
  if (!url.substr(scheme.size()).starts_with("://")) return false;
  const std::string host = hostOf(url);
  if (scheme == "https") return !host.empty() && host != "[]";
  if (scheme == "http") return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
  return false;
}

bool BrowserAuthSession::start(std::string url, std::string callbackScheme, Completion completion) {
  State& s = *state_;
  // The added colon lets schemeOf check a bare scheme.
  if (!openable(url) || s.opener.empty() || schemeOf(callbackScheme + ":").empty()) return false;
  // argv points into the strings of s.opener and url, which must stay unchanged until the spawn
  // returns.
  std::vector<char*> argv;
  for (std::string& a : s.opener) argv.push_back(a.data());
  argv.push_back(url.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  // Spawned before the state is touched: on failure a session already waiting goes on, and the new
  // completion is not called.
  if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;

  // Must come before the new fields are set, as it hands the old completion over as cancelled.
  s.complete(Error{canceledLogin});
  const std::uint64_t id = s.next++;
  s.session = id;
  s.scheme = lower(callbackScheme);
  s.completion = std::move(completion);
  std::weak_ptr<State> weak = state_;
  s.timer = s.loop.postAfter(s.timeout, [weak, id] {
    auto st = weak.lock();
    if (st && st->session == id) st->complete(Error{canceledLogin});
  });
  // The opener is reaped off the main thread; one that fails ends its
  // session unless the browser has already returned.
  MainLoop* loop = &s.loop;
  // waitpid blocks, so it runs on a worker. The worker does not read State but posts back to the
  // loop, which is why State has no lock.
  loop->workers().post([loop, weak, id, child] {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    // A zero exit only means that the opener did its part; the session keeps waiting for the
    // browser.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    loop->post([weak, id] {
      auto st = weak.lock();
      if (st && st->session == id) st->complete(Error{browserFailed});
    });
  });
  return true;
}

void BrowserAuthSession::setPresentationAnchor(std::shared_ptr<const AuthAnchor> anchor) {
  state_->anchor = std::move(anchor);
}

void BrowserAuthSession::cancel() { state_->complete(Error{canceledLogin}); }

bool BrowserAuthSession::handOff(std::string_view address) {
  State& s = *state_;
  // A refused address leaves the session waiting, so a stray one does not end the sign-in.
  if (s.session == 0 || address.size() > AuthHandOff::maxAddress) return false;
  if (schemeOf(address) != s.scheme) return false;
  s.complete(std::string(address));
  return true;
}

}  // namespace DrovanelPlatform

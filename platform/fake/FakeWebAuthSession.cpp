/*
 * Holds at most one pending completion: start stores it, and finish hands it the outcome, directly
 * or through post_. Refused starts are logged too.
 */
#include "fake/FakeWebAuthSession.h"

#include <utility>

namespace DrovanelPlatform {

bool FakeWebAuthSession::start(std::string url, std::string callbackScheme, Completion completion) {
  starts_.push_back({url, callbackScheme, anchor_});
  if (!startSucceeds) return false;
  // Cancels a session still open before its completion is overwritten; with none open this does
  // nothing.
  finish(Error{canceledLogin});
  completion_ = std::move(completion);
  return true;
}

bool FakeWebAuthSession::finish(Outcome outcome) {
  if (!completion_) return false;
  // Emptied before the call, so a completion that starts a new session doesn't have it cleared
  // afterwards.
  Completion done = std::exchange(completion_, nullptr);
  if (post_) {
    post_([done = std::move(done), outcome = std::move(outcome)]() mutable {
      done(std::move(outcome));
    });
  } else {
    done(std::move(outcome));
  }
  return true;
}

}  // namespace DrovanelPlatform

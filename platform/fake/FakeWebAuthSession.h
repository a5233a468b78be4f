#pragma once
// A browser sign-in for tests: starts are recorded and the test finishes
// the open session with the outcome it chooses.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Http.h"
#include "WebAuthSession.h"

namespace DrovanelPlatform {

class FakeWebAuthSession final : public WebAuthSession {
 public:
  struct Start {
    std::string url;
    std::string callbackScheme;
    std::shared_ptr<const AuthAnchor> anchor;
  };

  // Completions go through post; by default they run at once.
  explicit FakeWebAuthSession(PostFunction post = nullptr) : post_(std::move(post)) {}

  bool start(std::string url, std::string callbackScheme, Completion completion) override;
  void setPresentationAnchor(std::shared_ptr<const AuthAnchor> anchor) override {
    anchor_ = std::move(anchor);
  }
  void cancel() override { finish(Error{canceledLogin}); }

  // Completes the open session; false when none is open.
  bool finish(Outcome outcome);
  bool open() const { return static_cast<bool>(completion_); }
  const std::vector<Start>& starts() const { return starts_; }

  // False makes start refuse.
  bool startSucceeds = true;

 private:
  PostFunction post_;
  std::shared_ptr<const AuthAnchor> anchor_;
  Completion completion_;
  std::vector<Start> starts_;
};

}  // namespace DrovanelPlatform

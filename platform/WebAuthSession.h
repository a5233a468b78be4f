#pragma once
// The browser sign-in: an address opened in the user's browser, which ends
// by returning to an address of the program's own scheme. One session at a
// time; main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace DrovanelPlatform {

// The window a browser sheet would be placed on (the settings window). The
// desktop's browser opens in a window of its own, so nothing is placed on it.
class AuthAnchor {
 public:
  using Window = std::uint64_t;  // the window system's handle

  explicit AuthAnchor(Window window) : window_(window) {}
  Window presentationAnchor() const { return window_; }

 private:
  Window window_;
};

class WebAuthSession {
 public:
  struct Error {
    int code;
    bool operator==(const Error&) const = default;
  };
  // The user cancelled, or the session timed out.
  static constexpr int canceledLogin = 1;
  // The browser could not be opened.
  static constexpr int browserFailed = 2;

  // The address the browser returned to, or why there is none.
  using Outcome = std::variant<std::string, Error>;
  using Completion = std::function<void(Outcome)>;

  virtual ~WebAuthSession() = default;

  // Opens url; completion runs once, on the main loop, with the first
  // address of scheme callbackScheme or an error. False, and completion
  // never runs, when the session cannot start. A session still open when
  // another starts ends as cancelled first.
  virtual bool start(std::string url, std::string callbackScheme, Completion completion) = 0;
  // The window the session presents on; held until the next call.
  virtual void setPresentationAnchor(std::shared_ptr<const AuthAnchor> anchor) = 0;
  // Ends an open session as a cancelled login; nothing otherwise.
  virtual void cancel() = 0;
};

}  // namespace DrovanelPlatform

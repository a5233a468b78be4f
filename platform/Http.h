#pragma once
// HTTP requests of the companion: one request, one reply or failure.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace DrovanelPlatform {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // The transfer fails when no byte moves for this long.
  std::chrono::milliseconds timeout{60000};
  // A reply body beyond this many bytes fails while it streams in.
  std::size_t maxBody = 16u << 20;
};

struct HttpReply {
  int status = 0;
  std::string body;
  bool operator==(const HttpReply&) const = default;
};

enum class HttpFailure {
  cancelled,  // cancelled by the caller or by the client's end
  tooLarge,   // the body passed maxBody
  transport,  // no connection, time-out, TLS, protocol and every other failure
};

using HttpResult = std::variant<HttpReply, HttpFailure>;

using HttpTransfer = std::uint64_t;

// Main-loop hand-off: runs a function later on the loop's thread.
using PostFunction = std::function<void(std::function<void()>)>;

class Http {
 public:
  using Completion = std::function<void(HttpResult)>;
  virtual ~Http() = default;

  // Starts the request; done runs exactly once with its result, on the
  // client's main loop.
  virtual HttpTransfer start(HttpRequest request, Completion done) = 0;
  // The transfer ends as cancelled unless it has already ended.
  virtual void cancel(HttpTransfer transfer) = 0;
  // The request on the calling thread, for worker threads.
  virtual HttpResult perform(HttpRequest request) = 0;
};

}  // namespace DrovanelPlatform

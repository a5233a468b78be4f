#pragma once
// HTTP for tests: requests are recorded and the test completes them, in
// any order.
#include <map>
#include <optional>
#include <vector>

#include "Http.h"

namespace DrovanelPlatform {

class FakeHttp final : public Http {
 public:
  struct Pending {
    HttpTransfer transfer;
    HttpRequest request;
  };

  // Completions go through post; by default they run at once.
  explicit FakeHttp(PostFunction post = nullptr);

  HttpTransfer start(HttpRequest request, Completion done) override;
  void cancel(HttpTransfer transfer) override;
  // Recorded too; answered by onPerform, a transport failure without it.
  HttpResult perform(HttpRequest request) override;

  // Transfers not yet completed, oldest first.
  std::vector<Pending> pending() const;
  // Every request seen, oldest first.
  const std::vector<HttpRequest>& requests() const { return requests_; }
  // Completes one pending transfer; false when it is not pending.
  bool complete(HttpTransfer transfer, HttpResult result);
  // Completes the oldest pending transfer; false when there is none.
  bool completeNext(HttpResult result);

  std::function<HttpResult(const HttpRequest&)> onPerform;

 private:
  struct Open {
    HttpRequest request;
    Completion done;
  };
  void finish(HttpTransfer transfer, HttpResult result);

  PostFunction post_;
  HttpTransfer next_ = 1;
  std::map<HttpTransfer, Open> open_;
  std::vector<HttpRequest> requests_;
};

}  // namespace DrovanelPlatform

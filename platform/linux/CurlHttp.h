#pragma once
// HTTP on libcurl: http and https only, TLS always verified, no redirects
// and no cookies. One worker thread runs every transfer.
#include <memory>

#include "Http.h"

namespace DrovanelPlatform {

class CurlHttp final : public Http {
 public:
  // Completions of start() are handed to post; perform() returns its own.
  explicit CurlHttp(PostFunction post);
  // Cancels every transfer and joins the worker.
  ~CurlHttp() override;
  CurlHttp(const CurlHttp&) = delete;
  CurlHttp& operator=(const CurlHttp&) = delete;

  HttpTransfer start(HttpRequest request, Completion done) override;
  void cancel(HttpTransfer transfer) override;
  // Blocks until the transfer ends; never call it from the loop that post feeds.
  HttpResult perform(HttpRequest request) override;

 private:
  struct Worker;
  std::unique_ptr<Worker> worker_;
};

}  // namespace DrovanelPlatform

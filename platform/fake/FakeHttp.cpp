#include "fake/FakeHttp.h"

#include <utility>

namespace DrovanelPlatform {

FakeHttp::FakeHttp(PostFunction post) : post_(std::move(post)) {}

HttpTransfer FakeHttp::start(HttpRequest request, Completion done) {
  HttpTransfer id = next_++;
  requests_.push_back(request);
  open_.emplace(id, Open{std::move(request), std::move(done)});
  return id;
}

void FakeHttp::cancel(HttpTransfer transfer) { finish(transfer, HttpFailure::cancelled); }

HttpResult FakeHttp::perform(HttpRequest request) {
  requests_.push_back(request);
  if (!onPerform) return HttpFailure::transport;
  return onPerform(request);
}

std::vector<FakeHttp::Pending> FakeHttp::pending() const {
  std::vector<Pending> out;
  for (const auto& [id, open] : open_) out.push_back({id, open.request});
  return out;
}

bool FakeHttp::complete(HttpTransfer transfer, HttpResult result) {
  if (!open_.contains(transfer)) return false;
  finish(transfer, std::move(result));
  return true;
}

bool FakeHttp::completeNext(HttpResult result) {
  if (open_.empty()) return false;
  finish(open_.begin()->first, std::move(result));
  return true;
}

void FakeHttp::finish(HttpTransfer transfer, HttpResult result) {
  auto it = open_.find(transfer);
  if (it == open_.end()) return;
  Completion done = std::move(it->second.done);
  open_.erase(it);
  auto run = [done = std::move(done), result = std::move(result)]() mutable {
    done(std::move(result));
  };
  if (post_) {
    post_(std::move(run));
  } else {
    run();
  }
}

}  // namespace DrovanelPlatform

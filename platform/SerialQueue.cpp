/*
 * Runs queued items on one named thread, which serves the shared schedule until the destructor
 * stops it.
 */
#include "SerialQueue.h"

#include <pthread.h>

#include <utility>

namespace DrovanelPlatform {

SerialQueue::SerialQueue(std::string label, const Clock& clock)
    : label_(std::move(label)), schedule_(clock) {
  // Started in the body, once label_ and schedule_ are built, since the thread uses both.
  thread_ = std::thread([this] {
    const std::string name = label_.substr(0, 15);
    ::pthread_setname_np(::pthread_self(), name.c_str());
    schedule_.serve();
  });
}

SerialQueue::~SerialQueue() {
  // Stop comes before join; serve() returns only after it.
  schedule_.stop();
  thread_.join();
}

void SerialQueue::post(Task fn) { schedule_.post(std::move(fn)); }

Cancel SerialQueue::postAfter(Duration delay, Task fn) {
  return schedule_.after(delay, std::move(fn));
}

}  // namespace DrovanelPlatform

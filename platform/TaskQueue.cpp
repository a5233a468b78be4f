/*
 * Handles share an atomic flag; a default-made handle has none and does nothing.
 */
#include "TaskQueue.h"

namespace DrovanelPlatform {

void Cancel::cancel() {
  if (cancelled_) cancelled_->store(true);
}

void Timer::invalidate() {
  if (invalid_) invalid_->store(true);
}

}  // namespace DrovanelPlatform

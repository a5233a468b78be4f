#pragma once
// Heap allocation counting for tests: the global operator new is replaced in
// every test executable; a live AllocCounter counts the allocations made by
// its own thread.
#include <cstddef>

namespace drovanel_testing {

class AllocCounter {
 public:
  AllocCounter();
  ~AllocCounter();
  AllocCounter(const AllocCounter&) = delete;
  AllocCounter& operator=(const AllocCounter&) = delete;

  // Allocations since construction (or the last reset) on this thread.
  std::size_t count() const;
  // The largest single allocation in bytes since then.
  std::size_t largest() const;
  void reset();

 private:
  std::size_t start_;
};

}  // namespace drovanel_testing

#pragma once
// A single-producer, single-consumer ring of trivially copyable entries.
// Each side owns one counter; the counters only grow, and an entry lies at
// counter modulo capacity.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace drovanel_core::mixer {

template <class T, std::size_t N>
class SpscRing {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  static constexpr std::size_t kCapacity = N;

  // Producer side.
  bool full() const {
    return write_.load(std::memory_order_relaxed) - read_.load(std::memory_order_acquire) >= N;
  }
  bool push(const T& entry) {
    std::uint64_t w = write_.load(std::memory_order_relaxed);
    if (w - read_.load(std::memory_order_acquire) >= N) return false;
    slots_[w % N] = entry;
    write_.store(w + 1, std::memory_order_release);
    return true;
  }

  // Consumer side.
  bool pop(T& entry) {
    std::uint64_t r = read_.load(std::memory_order_relaxed);
    if (r == write_.load(std::memory_order_acquire)) return false;
    entry = slots_[r % N];
    read_.store(r + 1, std::memory_order_release);
    return true;
  }

 private:
  std::array<T, N> slots_{};
  std::atomic<std::uint64_t> write_{0};
  std::atomic<std::uint64_t> read_{0};
};

}  // namespace drovanel_core::mixer

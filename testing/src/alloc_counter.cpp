/*
 * Replaces the global operator new and delete with versions on top of malloc and free that keep a
 * tally for each thread. A counter remembers the tally at its start and reports the difference, so
 * counters on one thread can overlap. The largest size is one value per thread, so creating or
 * resetting a counter clears it for the others there too.
 */
#include "drovanel/testing/alloc_counter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local std::size_t g_allocs = 0;
thread_local std::size_t g_largest = 0;

void* counted_alloc(std::size_t n) {
  ++g_allocs;
  if (n > g_largest) g_largest = n;
  // malloc(0) may return null, which would look like a failure, so an empty request takes one
  // byte.
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  return p;
}

void* counted_aligned(std::size_t n, std::align_val_t al) {
  ++g_allocs;
  if (n > g_largest) g_largest = n;
  std::size_t a = static_cast<std::size_t>(al);
  // posix_memalign refuses alignments below the size of a pointer: with 8-byte pointers, 4 becomes
  // 8.
  if (a < sizeof(void*)) a = sizeof(void*);
  void* p = nullptr;
  if (posix_memalign(&p, a, n ? n : 1) != 0) throw std::bad_alloc();
  return p;
}
}  // namespace

namespace drovanel_testing {
AllocCounter::AllocCounter() : start_(g_allocs) { g_largest = 0; }
AllocCounter::~AllocCounter() = default;
std::size_t AllocCounter::count() const { return g_allocs - start_; }
std::size_t AllocCounter::largest() const { return g_largest; }
void AllocCounter::reset() {
  start_ = g_allocs;
  g_largest = 0;
}
}  // namespace drovanel_testing

void* operator new(std::size_t n) { return counted_alloc(n); }
void* operator new[](std::size_t n) { return counted_alloc(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  // An exception leaving a noexcept function would end the program, so bad_alloc becomes null
  // here.
  try {
    return counted_alloc(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return counted_alloc(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t n, std::align_val_t a) { return counted_aligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return counted_aligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

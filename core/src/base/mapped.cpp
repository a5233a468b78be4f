/*
 * Owns read-only memory mappings of files: map creates one, moves hand it on and the destructor
 * unmaps it. A null addr_ marks an object that owns nothing, so release may run on it again.
 */
#include "drovanel/base/mapped.h"

#include <sys/mman.h>

#include <atomic>
#include <utility>

namespace drovanel_core::base::mapped {

namespace {
std::atomic<bool> mapping_disabled{false};
}

void disable_mapping_for_testing(bool disabled) { mapping_disabled.store(disabled); }

std::optional<Mmap> Mmap::map(int fd, std::size_t size) {
  // mmap rejects a zero length, so an empty file gives nullopt like any failure.
  if (size == 0 || mapping_disabled.load()) return std::nullopt;
  void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (p == MAP_FAILED) return std::nullopt;
  return Mmap(static_cast<const std::uint8_t*>(p), size);
}

Mmap::Mmap(Mmap&& other) noexcept
    : addr_(std::exchange(other.addr_, nullptr)), len_(std::exchange(other.len_, 0)) {}

Mmap& Mmap::operator=(Mmap&& other) noexcept {
  // Without this test, self-assignment would unmap and lose the mapping.
  if (this != &other) {
    release();
    addr_ = std::exchange(other.addr_, nullptr);
    len_ = std::exchange(other.len_, 0);
  }
  return *this;
}

Mmap::~Mmap() { release(); }

void Mmap::release() {
  if (addr_ != nullptr) ::munmap(const_cast<std::uint8_t*>(addr_), len_);
  addr_ = nullptr;
  len_ = 0;
}

}  // namespace drovanel_core::base::mapped

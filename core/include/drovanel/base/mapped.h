#pragma once
// Read-only file mappings, and the bytes a loaded payload lives in.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <variant>

namespace drovanel_core::base::mapped {

class Mmap {
 public:
  // Maps the first size bytes of the open file fd; none when size is 0 or
  // the mapping fails. The mapping stays valid after fd is closed.
  static std::optional<Mmap> map(int fd, std::size_t size);

  Mmap(Mmap&& other) noexcept;
  Mmap& operator=(Mmap&& other) noexcept;
  Mmap(const Mmap&) = delete;
  Mmap& operator=(const Mmap&) = delete;
  ~Mmap();

  // The mapped bytes; their address does not change when the Mmap moves.
  std::span<const std::uint8_t> bytes() const { return {addr_, len_}; }

 private:
  Mmap(const std::uint8_t* addr, std::size_t len) : addr_(addr), len_(len) {}
  void release();

  const std::uint8_t* addr_ = nullptr;
  std::size_t len_ = 0;
};

// Tests: while set, every Mmap::map fails as on a system without mapping.
void disable_mapping_for_testing(bool disabled);

// Static bytes (never released), a file mapping or a heap buffer. Moving a
// Storage never moves the bytes, so views into them stay valid.
class Storage {
 public:
  enum class Kind { Static, Mapped, Heap };

  Storage() = default;

  static Storage of_static(std::span<const std::uint8_t> bytes) { return Storage(bytes); }
  static Storage of_mapping(Mmap map) { return Storage(std::move(map)); }
  static Storage of_heap(std::unique_ptr<std::uint8_t[]> data, std::size_t size) {
    return Storage(Heap{std::move(data), size});
  }

  Storage(Storage&&) noexcept = default;
  Storage& operator=(Storage&&) noexcept = default;
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  Kind kind() const { return static_cast<Kind>(v_.index()); }

  std::span<const std::uint8_t> bytes() const {
    if (const auto* s = std::get_if<std::span<const std::uint8_t>>(&v_)) return *s;
    if (const auto* m = std::get_if<Mmap>(&v_)) return m->bytes();
    const auto& h = std::get<Heap>(v_);
    return {h.data.get(), h.size};
  }

 private:
  struct Heap {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
  };

  explicit Storage(std::span<const std::uint8_t> bytes) : v_(bytes) {}
  explicit Storage(Mmap map) : v_(std::move(map)) {}
  explicit Storage(Heap heap) : v_(std::move(heap)) {}

  // Index order matches Kind.
  std::variant<std::span<const std::uint8_t>, Mmap, Heap> v_;
};

}  // namespace drovanel_core::base::mapped

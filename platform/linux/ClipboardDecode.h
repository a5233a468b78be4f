#pragma once
// The parts of an X selection transfer read from property bytes: the atoms
// of a TARGETS reply and the chunks of an INCR transfer. Bytes of format 32
// come as the client library hands them, one item of itemSize bytes each.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DrovanelPlatform::ClipboardDecode {

// Nothing unless the format is 32 and the bytes are whole items.
std::optional<std::vector<std::uint32_t>> targets(int format, std::string_view bytes,
                                                  std::size_t itemSize = sizeof(long));

class Incr {
 public:
  // The most one transfer may bring.
  static constexpr std::size_t limit = std::size_t{64} << 20;
  enum class Step { more, done, failed };

  // From the INCR property: one 32-bit item, the size announced.
  static std::optional<Incr> start(int format, std::string_view bytes,
                                   std::size_t itemSize = sizeof(long));
  // One chunk; the empty chunk ends the transfer. After done or failed
  // nothing more is taken.
  Step append(std::string_view chunk);
  const std::string& data() const { return data_; }
  std::size_t announced() const { return announced_; }

 private:
  explicit Incr(std::size_t announced) : announced_(announced) {}
  std::size_t announced_;
  std::string data_;
  bool ended_ = false;
};

}  // namespace DrovanelPlatform::ClipboardDecode

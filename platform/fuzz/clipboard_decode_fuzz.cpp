// TARGETS and INCR assembly from property bytes: the first byte picks the
// item size, the rest is split into a TARGETS reply, the INCR property and
// chunks at every 0xFF byte.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "linux/ClipboardDecode.h"

using namespace DrovanelPlatform::ClipboardDecode;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t itemSize = data[0] & 1 ? 8 : 4;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::size_t split = rest.empty() ? 0 : static_cast<std::uint8_t>(rest[0]) % (rest.size() + 1);
  (void)targets(32, rest.substr(0, split), itemSize);
  rest.remove_prefix(split);
  auto incr = Incr::start(32, rest.substr(0, itemSize), itemSize);
  if (!incr) return 0;
  rest.remove_prefix(std::min(itemSize, rest.size()));
  while (true) {
    auto cut = rest.find('\xff');
    auto chunk = rest.substr(0, cut);
    if (incr->append(chunk) != Incr::Step::more) break;
    if (cut == std::string_view::npos) {
      incr->append({});
      break;
    }
    rest.remove_prefix(cut + 1);
  }
  return 0;
}

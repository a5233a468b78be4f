// The decoders of /proc/PID/stat, the cgroup line and X window properties
// on arbitrary bytes: never a crash, and what they return stays in bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "linux/SystemDecode.h"

using namespace DrovanelPlatform::SystemDecode;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto st = procStat(text)) {
    if (st->name.size() > size) std::abort();
  }
  if (auto id = cgroupAppID(text)) {
    if (id->empty() || id->size() > size) std::abort();
  }
  // The first byte picks the format and the claimed count, the rest is data.
  if (size >= 2) {
    static const int formats[] = {8, 16, 32, 0};
    Property p{formats[data[0] % 4], data[1], {data + 2, size - 2}};
    firstLong(p);
    if (auto s = DrovanelPlatform::SystemDecode::text(p); s && s->size() > size) std::abort();
    if (auto c = wmClass(p); c && (c->empty() || c->size() > size)) std::abort();
  }
  return 0;
}

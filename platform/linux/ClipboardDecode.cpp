/*
 * Turns raw selection property bytes into 32-bit items and gathers the chunks of an incremental
 * transfer. A transfer begins with Incr::start and takes chunks through append until that returns
 * done or failed.
 */
#include "linux/ClipboardDecode.h"

#include <cstring>

namespace DrovanelPlatform::ClipboardDecode {

namespace {

std::optional<std::vector<std::uint32_t>> items32(int format, std::string_view bytes,
                                                  std::size_t itemSize) {
  // Nine bytes with 8-byte items give nothing, while no bytes at all give an empty list.
  if (format != 32 || (itemSize != 4 && itemSize != 8) || bytes.size() % itemSize) return {};
  std::vector<std::uint32_t> out;
  out.reserve(bytes.size() / itemSize);
  for (std::size_t i = 0; i < bytes.size(); i += itemSize) {
    // The low 32 bits of a native item.
    std::uint64_t v = 0;
    if (itemSize == 8) {
      // Copied with memcpy because the view need not be aligned for a 64-bit read.
      std::memcpy(&v, bytes.data() + i, 8);
    } else {
      std::uint32_t w = 0;
      std::memcpy(&w, bytes.data() + i, 4);
      v = w;
    }
    out.push_back(static_cast<std::uint32_t>(v));
  }
  return out;
}

}  // namespace

std::optional<std::vector<std::uint32_t>> targets(int format, std::string_view bytes,
                                                  std::size_t itemSize) {
  return items32(format, bytes, itemSize);
}

std::optional<Incr> Incr::start(int format, std::string_view bytes, std::size_t itemSize) {
  auto items = items32(format, bytes, itemSize);
  if (!items || items->size() != 1) return std::nullopt;
  return Incr((*items)[0]);
}

Incr::Step Incr::append(std::string_view chunk) {
  if (ended_) return Step::failed;
  if (chunk.empty()) {
    ended_ = true;
    return Step::done;
  }
  // data_ never exceeds limit, so the subtraction cannot wrap, as adding the sizes might. With 60
  // MiB held, a chunk of 5 MiB fails, and what was gathered is dropped.
  if (chunk.size() > limit - data_.size()) {
    ended_ = true;
    data_.clear();
    return Step::failed;
  }
  data_.append(chunk);
  return Step::more;
}

}  // namespace DrovanelPlatform::ClipboardDecode

// Takes arbitrary bytes as the four data files of a data directory
// (settings.json, user_dict.json, stats.json, apps.json), then drives a
// session on it with keys of every kind, modes, toggles, context texts,
// polls, flushes and the per-application switch. Every result must be valid
// UTF-8 that a client can apply; nothing may crash.
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
#define FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
#endif

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "capi.h"
#include "drovanel/base/utf8.h"
#include "session.h"

namespace {

namespace s = drovanel_desktop::session;
namespace st = drovanel_desktop::store;

constexpr std::string_view kFiles[] = {"settings.json", "user_dict.json", "stats.json",
                                       "apps.json"};

// Codes at the edges of what a key can carry: controls, punctuation, a Hangul letter and syllable,
// a character beyond 16 bits, then values that are no Unicode scalar value: a surrogate, the first
// number past the range, and the largest 32-bit value.
constexpr std::uint32_t kCodes[] = {' ',    '\t',   '\n',    '.',    ',',      '!',       '?', '\'',
                                    '"',    ')',    0x2019,  '1',    '-',      0,         8,   0x7F,
                                    0x3131, 0xAC00, 0x1F600, 0xD800, 0x110000, 0xFFFFFFFF};

// Made once per process and reused for each input, which is why the fuzz entry point empties it
// first. mkdtemp replaces the X characters in place, so the string holds the real path afterwards.
const std::string& data_dir() {
  static const std::string dir = [] {
    std::string pattern = std::filesystem::temp_directory_path() / "drv-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return dir;
}

// Goes through the conversion to the C struct, so that what a client would receive is checked. A
// null text is allowed, as it means an unchanged composition.
void check(const s::Result& r) {
  const DrvOut out = drovanel_desktop::capi::to_c(r);
  if (out.text && !drovanel_core::base::utf8::valid(out.text)) std::abort();
  if (out.eat > 1 || out.end > 1 || out.lang > 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t i = 0;
  // Past the end of the input this yields 0, and take shortens its piece to what is left, so an
  // input of any length is usable and i never exceeds size.
  auto next = [&]() -> std::uint8_t { return i < size ? data[i++] : 0; };
  auto take = [&](std::size_t n) {
    const std::string_view t(reinterpret_cast<const char*>(data + i), std::min(n, size - i));
    i += t.size();
    return t;
  };

  const std::string& dir = data_dir();
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    std::filesystem::remove_all(e, ec);
  // The files are written before the store opens the directory. When the input runs out early, the
  // remaining ones are still created, but empty.
  for (const std::string_view name : kFiles) {
    const std::size_t n = next() | (static_cast<std::size_t>(next()) << 8);
    std::ofstream(dir + "/" + std::string(name), std::ios::binary) << take(n);
  }

  auto now = std::chrono::steady_clock::time_point(std::chrono::hours(1));
  // The session reads time through a reference to now, so only the poll step below moves the clock
  // and a run can be repeated exactly.
  s::Session ses(
      {std::string(take(next() % 24)), st::Store::open_dir(dir), {}, [&now] { return now; }});
  // Each pass consumes at least one byte, so the loop ends. A last single byte acts as op with arg
  // 0.
  while (i < size) {
    const std::uint8_t op = next(), arg = next();
    switch (op % 12) {
      case 0:
      case 1:
      case 2:
      case 3: {
        const char c = static_cast<char>('a' + arg % 26);
        // The top bit of arg is shift and the top two bits of op are the mode: op 72 and arg 129
        // type 'z' with shift in mode 1. Mode 3, which drv.h does not name, is reached too.
        check(ses.key(0, static_cast<std::uint8_t>(c), arg >> 7, op >> 6));
        break;
      }
      case 4:
        // Kinds 0 to 8 and 255. The signed remainder gives modes from -3 to 3, so negative ones
        // are tried as well.
        check(ses.key(arg % 10 == 9 ? 255 : arg % 10, kCodes[next() % std::size(kCodes)],
                      next() & 3u, static_cast<std::int8_t>(next()) % 4));
        break;
      case 5: check(ses.key(static_cast<std::uint32_t>(s::KeyKind::toggle), 0, 0, arg % 3)); break;
      case 6: check(ses.finish()); break;
      case 7: {
        const std::string_view t = take(arg % 80);
        // A piece cut by length may end inside a character; such text is not passed on.
        if (drovanel_core::base::utf8::valid(t)) ses.context(t);
        break;
      }
      case 8:
        // Moves time by 0 to 5100 ms.
        now += std::chrono::milliseconds(arg * 20);
        ses.poll();
        break;
      case 9:
        if (arg & 1)
          ses.flush();
        else
          ses.try_flush();
        break;
      case 10: ses.set_auto(arg & 1); break;
      case 11: {
        const std::string_view t = take(arg % 40);
        // Valid text must stay valid in each of the three conversion modes.
        if (drovanel_core::base::utf8::valid(t) &&
            !drovanel_core::base::utf8::valid(ses.convert(t, next() % 3)))
          std::abort();
        break;
      }
    }
  }
  // Writes whatever the steps left pending, even when none of them was a flush.
  ses.flush();
  return 0;
}

/*
 * Counts usage for several engines that share one file. Each engine keeps its running counts and a
 * base, the counts as of its last write; storing adds only the difference to whatever the file
 * holds by then, so concurrent writers don't erase each other's work.
 */
#include "engine/stats.h"

#include <cmath>
#include <ctime>
#include <limits>

#include "drovanel/base/atomic_file.h"
#include "drovanel/base/data_file.h"
#include "drovanel/base/json.h"

namespace drovanel_core::engine {
namespace {

// The range is checked before the cast because converting an out-of-range double to an integer is
// undefined. So 2.9 gives 2, -3 gives 0 and 1e30 gives the maximum.
std::uint64_t counter(const base::json::J& v, std::string_view key) {
  const base::json::J* m = v.get(key);
  if (!m) return 0;
  const auto n = m->as_number();
  if (!n || std::isnan(*n) || *n <= 0) return 0;
  // As a double this literal rounds up to 2^64, so any value that gets past the test fits in 64
  // bits.
  if (*n >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(*n);
}

std::uint64_t add_sat(std::uint64_t a, std::uint64_t b) {
  // Unsigned addition wraps, and a wrapped sum is smaller than either operand.
  const std::uint64_t s = a + b;
  return s < a ? std::numeric_limits<std::uint64_t>::max() : s;
}

// A count below its base is taken as no growth; a plain subtraction would wrap to a huge number.
std::uint64_t grown(std::uint64_t mine, std::uint64_t base) {
  return mine > base ? mine - base : 0;
}

}  // namespace

std::string Stats::to_json() const {
  std::string out = "{\"switches_saved\":" + std::to_string(switches_saved) +
                    ",\"retro_fixes\":" + std::to_string(retro_fixes) +
                    ",\"undos\":" + std::to_string(undos) + ",\"words\":" + std::to_string(words) +
                    ",\"learned\":" + std::to_string(learned) + ",\"since\":";
  base::json::esc_into(since, out);
  out += '}';
  return out;
}

Stats Stats::from_json(const base::json::J& v) {
  Stats s;
  if (!v.is_object()) return s;
  s.switches_saved = counter(v, "switches_saved");
  s.retro_fixes = counter(v, "retro_fixes");
  s.undos = counter(v, "undos");
  s.words = counter(v, "words");
  s.learned = counter(v, "learned");
  if (const base::json::J* m = v.get("since")) {
    if (const std::string* t = m->as_string()) s.since = *t;
  }
  return s;
}

std::string utc_now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  // gmtime_r fills the caller's struct, so threads don't share a static buffer.
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

Stats load_stats(const std::string& dir) {
  std::string text;
  if (base::atomic_file::read(base::atomic_file::join(dir, kStatsFile), text) !=
      base::atomic_file::Read::Ok) {
    return {};
  }
  const auto v = base::json::parse(text);
  return v ? Stats::from_json(*v) : Stats{};
}

bool store_stats(const std::string& dir, Stats& mine, Stats& base, std::chrono::milliseconds wait) {
  // A missing file counts as holding what this engine last saw; so does a
  // malformed one, once it is set aside. One that cannot be read stays.
  Stats file = base;
  Stats sum;
  const auto read = [&](std::string_view text) {
    const auto v = base::json::parse(text);
    if (!v || !v->is_object()) return false;
    file = Stats::from_json(*v);
    return true;
  };
  // With base 10, mine 13 and 20 in the file, the growth is 3 and the sum 23.
  const auto merge = [&]() -> std::optional<std::string> {
    sum = file;
    sum.switches_saved =
        add_sat(file.switches_saved, grown(mine.switches_saved, base.switches_saved));
    sum.retro_fixes = add_sat(file.retro_fixes, grown(mine.retro_fixes, base.retro_fixes));
    sum.undos = add_sat(file.undos, grown(mine.undos, base.undos));
    sum.words = add_sat(file.words, grown(mine.words, base.words));
    sum.learned = add_sat(file.learned, grown(mine.learned, base.learned));
    // The file's start of counting stands: its counts began then (a reset
    // by another program starts them anew). Only a file without one takes ours.
    if (sum.since.empty()) sum.since = mine.since;
    return sum.to_json();
  };
  if (base::data_file::update(dir, kStatsFile, wait, read, merge) !=
      base::data_file::Update::Written) {
    return false;
  }
  // Equal values make the next difference start from zero; otherwise the same growth would be
  // added twice. After a failed write both stay as they were, so a later call still carries it.
  mine = sum;
  base = std::move(sum);
  return true;
}

}  // namespace drovanel_core::engine

#pragma once
// Decoders of what the kernel and the X server report: /proc/PID/stat,
// the cgroup line, and window properties. Any bytes give a value or
// nothing, never a crash.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace DrovanelPlatform::SystemDecode {

struct ProcStat {
  int pid = 0;
  std::string name;  // may hold spaces and ")"
  char state = 0;
  int ppid = 0;
  std::uint64_t startTicks = 0;  // clock ticks after boot
};

std::optional<ProcStat> procStat(std::string_view text);

// The application ID in the unified cgroup line of /proc/PID/cgroup, from
// an "app[-launcher]-ID-random.scope" or "app[-launcher]-ID[@random].service"
// unit; systemd's "\x2d" escapes are undone.
std::optional<std::string> cgroupAppID(std::string_view text);

// A window property as XGetWindowProperty gives it: format 8, 16 or 32
// items (32-bit items sit in longs), nitems of them.
struct Property {
  int format = 0;
  unsigned long items = 0;
  std::span<const unsigned char> data;
};

// The first 32-bit item: a window or a cardinal.
std::optional<std::uint64_t> firstLong(const Property& p);
// An 8-bit text, without a trailing NUL.
std::optional<std::string> text(const Property& p);
// WM_CLASS: the instance and class names; the class when present.
std::optional<std::string> wmClass(const Property& p);

}  // namespace DrovanelPlatform::SystemDecode

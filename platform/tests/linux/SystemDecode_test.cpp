/*
 * Feeds literal text and hand-made bytes to the decoders, so no real process, cgroup or X server
 * is needed. The first two tests walk tables in which an empty optional means the input must be
 * refused. The third builds Property values from a format, an item count and the bytes behind
 * them, with counts and formats that disagree with the data.
 */
#include "linux/SystemDecode.h"

#include <gtest/gtest.h>

namespace DrovanelPlatform::SystemDecode {
namespace {

std::string statLine(std::string name, std::string start) {
  // The start time lands in field 22, where proc(5) has it; the parent is 1 and the state S for
  // all names.
  std::string s = "4242 (" + name + ") S 1 4242 4242 0 -1 4194560 100 0 0 0 1 2 0 0 20 0 1 0 ";
  return s + start + " 1000 200 18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 3 0 0\n";
}

TEST(SystemDecode, ProcStat) {
  // A name may hold spaces and parentheses. Ending "a b) S 9 (c" at the first ')' would give the
  // name "a b" and parent 9, so the last ')' has to count.
  struct Case {
    std::string text;
    std::optional<std::string> name;
    std::uint64_t start;
  } cases[] = {
      {statLine("drovanel-ime", "98765"), "drovanel-ime", 98765},
      {statLine("a b) S 9 (c", "5"), "a b) S 9 (c", 5},
      {statLine("", "5"), "", 5},
      {statLine("x", "-5"), std::nullopt, 0},
      {"4242 (x) S 1 2 3", std::nullopt, 0},
      {"(x) S " + std::string(80, '1'), std::nullopt, 0},
      {"", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    auto st = procStat(c.text);
    // Stops here on a mismatch, so the dereferences below have a value.
    ASSERT_EQ(st.has_value(), c.name.has_value()) << c.text;
    if (!st) continue;
    EXPECT_EQ(st->name, *c.name);
    EXPECT_EQ(st->pid, 4242);
    EXPECT_EQ(st->ppid, 1);
    EXPECT_EQ(st->state, 'S');
    EXPECT_EQ(st->startTicks, c.start);
  }
}

TEST(SystemDecode, CgroupAppID) {
  const std::string user = "0::/user.slice/user-1000.slice/user@1000.service/app.slice/";
  // systemd writes a hyphen inside a name as \x2d, which keeps it apart from the hyphens that
  // divide the unit name.
  struct Case {
    std::string text;
    std::optional<std::string> id;
  } cases[] = {
      {user + "app-gnome-org.gnome.Terminal-1234.scope\n", "org.gnome.Terminal"},
      {user + "app-org.gimp.GIMP-99.scope", "org.gimp.GIMP"},
      {user + "app-flatpak-org.kde.krita-5.scope", "org.kde.krita"},
      {user + "app-gnome-code\\x2dinsiders-7.scope", "code-insiders"},
      {user + "app-gnome-org.gnome.Evolution@abc.service", "org.gnome.Evolution"},
      {user + "app-org.gnome.Nautilus.service", "org.gnome.Nautilus"},
      {"1:name=systemd:/x\n" + user + "app-gnome-kitty-3.scope", "kitty"},
      {user + "session-2.scope", std::nullopt},
      {user + "app-.scope", std::nullopt},
      {user + "app-a-b-c-d.scope", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(cgroupAppID(c.text), c.id) << c.text;
}

TEST(SystemDecode, WindowProperties) {
  // Xlib hands over format 32 items as C longs, whatever their width, hence the array of unsigned
  // long.
  unsigned long window[] = {0x3a00007};
  Property w{32, 1, {reinterpret_cast<const unsigned char*>(window), sizeof window}};
  EXPECT_EQ(firstLong(w), 0x3a00007u);
  EXPECT_EQ(firstLong({32, 0, {}}), std::nullopt);
  EXPECT_EQ(firstLong({8, 1, w.data}), std::nullopt);

  // Two strings divided by a NUL: the second is wanted, or the first when it stands alone.
  const unsigned char cls[] = "gnome-terminal-server\0Gnome-terminal-server";
  EXPECT_EQ(wmClass({8, sizeof cls - 1, cls}), "Gnome-terminal-server");
  const unsigned char only[] = "xterm";
  EXPECT_EQ(wmClass({8, 5, only}), "xterm");
  EXPECT_EQ(wmClass({8, 0, {}}), std::nullopt);
  const unsigned char id[] = "org.gnome.gedit";
  EXPECT_EQ(text({8, 100, {id, sizeof id}}), "org.gnome.gedit");  // items past the data
}

}  // namespace
}  // namespace DrovanelPlatform::SystemDecode

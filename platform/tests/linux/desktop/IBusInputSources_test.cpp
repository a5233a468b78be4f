/*
 * Runs the input source list against a live ibus-daemon: selecting engines, writing the preload
 * list and starting an engine from a folder. Each test builds its own Fixture and first asserts
 * that sources exists, since it stays null without a daemon. Results that come from the daemon or
 * from another process are waited for on the GLib loop.
 */
#include "linux/desktop/IBusInputSources.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>

#include "../../RunLoop.h"
#include "linux/GLibLoop.h"

namespace DrovanelPlatform {
namespace {

namespace fs = std::filesystem;

struct Fixture {
  SystemClock clock;
  GLibLoop loop{clock};
  IBusBus* bus = nullptr;
  std::unique_ptr<IBusInputSources> sources;

  Fixture() {
    // Has to come before other IBus calls, as it registers the library's types.
    ibus_init();
    bus = ibus_bus_new();
    if (ibus_bus_is_connected(bus))
      sources = std::make_unique<IBusInputSources>(bus, "drovanel-ime");
  }
  ~Fixture() {
    // Members outlive the destructor's body, so without this reset sources would still hold the
    // bus pointer after the unref.
    sources.reset();
    g_object_unref(bus);
  }
  std::optional<InputSource> find(std::string_view id) {
    for (auto& s : sources->list())
      if (s.id == id) return s;
    return std::nullopt;
  }
  // Waits on the loop, at most 5 s, until ok holds.
  bool waitFor(const std::function<bool()>& ok) {
    for (int i = 0; i < 50 && !ok(); ++i) {
      loop.postAfter(std::chrono::milliseconds(100), [this] { loop.quit(); });
      loop.run();
    }
    return ok();
  }
};

TEST(IBusInputSources, SelectsXkbEnginesAndTellsOfIt) {
  Fixture f;
  ASSERT_TRUE(f.sources) << "no private ibus-daemon";
  ASSERT_TRUE(f.find("xkb:us::eng"));
  ASSERT_TRUE(f.find("xkb:gb::eng"));
  int notices = 0;
  f.sources->onSelectedChanged([&] { ++notices; });
  // With two engines in turn, the second select is a real change whichever engine was active at
  // first.
  for (const char* id : {"xkb:gb::eng", "xkb:us::eng"}) {
    // Taken before select(), so a notice that arrives during the call counts too.
    int before = notices;
    ASSERT_TRUE(f.sources->select(id));
    EXPECT_TRUE(f.waitFor([&] { return notices > before; })) << id;
    EXPECT_EQ(f.sources->currentID(), id);
  }
  EXPECT_TRUE(f.sources->ids().isLatin("xkb:gb::eng"));
  EXPECT_TRUE(f.sources->ids().isKorean("hangul"));
}

TEST(IBusInputSources, EnableWritesPreloadEngines) {
  Fixture f;
  ASSERT_TRUE(f.sources);
  EXPECT_FALSE(f.find("xkb:gb:extd:eng")->enabled);
  ASSERT_TRUE(f.sources->enable("xkb:gb:extd:eng"));
  ASSERT_TRUE(f.sources->enable("xkb:us::eng"));
  EXPECT_TRUE(f.find("xkb:gb:extd:eng")->enabled);
  GVariant* v = ibus_config_get_value(ibus_bus_get_config(f.bus), "general", "preload-engines");
  ASSERT_TRUE(v);
  gsize n = 0;
  // g_variant_get_strv allocates just the array; the strings belong to v. They are copied into got
  // before v is released, and the array is freed with g_free.
  const gchar** names = g_variant_get_strv(v, &n);
  std::vector<std::string> got(names, names + n);
  g_free(names);
  g_variant_unref(v);
  EXPECT_EQ(got, (std::vector<std::string>{"xkb:gb:extd:eng", "xkb:us::eng"}));
}

TEST(IBusInputSources, RegisterStartsTheEngineThatRegistersItself) {
  Fixture f;
  ASSERT_TRUE(f.sources);
  const std::string ime = f.sources->ids().ime, automatic = f.sources->ids().imeAuto;
  EXPECT_FALSE(f.find(ime));
  // mkdtemp replaces the X's in this buffer, so it must be writable.
  std::string t = (fs::temp_directory_path() / "ime.XXXXXX").string();
  fs::path dir = mkdtemp(t.data());
  // The link bears the name given to IBusInputSources in the Fixture, so the folder passes for one
  // that holds the engine.
  fs::create_symlink(DROVANEL_TEST_ENGINE, dir / "drovanel-ime");
  EXPECT_FALSE(f.sources->registerInputMethod(dir / "missing"));
  ASSERT_TRUE(f.sources->registerInputMethod(dir));
  // The engine registers from its own process, so its two ids turn up some time after the call
  // returns.
  EXPECT_TRUE(f.waitFor([&] { return f.find(ime) && f.find(automatic); }));
  EXPECT_TRUE(f.sources->select(automatic));
  EXPECT_TRUE(f.waitFor([&] { return f.sources->currentID() == automatic; }));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace DrovanelPlatform

/*
 * Plays the desktop host of a status item: it accepts registrations, records signals, reads
 * properties and calls the menu's methods over the bus. Watcher stands in for the service that
 * trays register with, and its peer doubles as the host that inspects them. The read functions
 * turn message bodies into plain values and Node trees, so whole menus can be compared with ==.
 * Tray and host share one GLib context; the tests pump it until the tray is registered and settle
 * it before they look at recorded signals.
 */
#include "linux/SniStatusTray.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "BusPeer.h"
#include "fake/CapturingLogSink.h"

namespace DrovanelPlatform {
namespace {

using DrovanelPlatformTest::BusPeer;
using DrovanelPlatformTest::Message;
using DrovanelPlatformTest::pumpUntil;
using Kind = TrayMenuItem::Kind;

constexpr const char* kItem = "org.kde.StatusNotifierItem";
constexpr const char* kMenu = "com.canonical.dbusmenu";

bool onPrivateBus() { return std::getenv("DROVANEL_PRIVATE_BUS") != nullptr; }

// The desktop's side: the watcher that status items register with.
struct Watcher {
  BusPeer peer;
  std::vector<std::string> items;
  // Declared after peer so that it is released before the peer is destroyed.
  BusSlot object;

  explicit Watcher(GMainContext* context) : peer(context) {}

  static int onRegister(sd_bus_message* m, void* self, sd_bus_error*) {
    const char* service = nullptr;
    if (sd_bus_message_read(m, "s", &service) < 0) return -EINVAL;
    // Keeps the name as the tray sent it, repeats included, so tests can count how often an item
    // registered.
    static_cast<Watcher*>(self)->items.emplace_back(service);
    return sd_bus_reply_method_return(m, "");
  }

  bool start() {
    static const sd_bus_vtable table[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("RegisterStatusNotifierItem", "s", "", &Watcher::onRegister, 0),
        SD_BUS_VTABLE_END,
    };
    sd_bus_slot* slot = nullptr;
    // The method is in place before the name is taken; a tray that registers as soon as the name
    // appears gets an answer.
    if (sd_bus_add_object_vtable(peer.bus(), &slot, "/StatusNotifierWatcher",
                                 SniStatusTray::kWatcher, table, this) < 0) {
      return false;
    }
    object.reset(slot);
    return peer.own(SniStatusTray::kWatcher);
  }
};

using Value = std::variant<std::string, bool, int, std::vector<std::vector<std::string>>,
                           std::vector<std::uint8_t>>;
using Chords = std::vector<std::vector<std::string>>;
using Bytes = std::vector<std::uint8_t>;

struct Node {
  // The start value differs from the root's id 0, so a node whose id was not read cannot pass for
  // the root.
  int id = -1;
  std::map<std::string, Value> props;
  std::vector<Node> children;
};

// Reads one variant, choosing the alternative of Value by the signature inside. False means that
// the message did not have the expected form or holds a type not handled here; the read position
// is then somewhere inside the variant, so the caller must give the message up.
bool readValue(sd_bus_message* m, Value& out) {
  const char* type = nullptr;
  // The peek gives the signature inside the variant without moving the read position. At the end
  // of a container, or before a basic value, it is null.
  if (sd_bus_message_peek_type(m, nullptr, &type) < 0 || !type) return false;
  const std::string t = type;
  if (sd_bus_message_enter_container(m, 'v', type) < 0) return false;
  if (t == "s") {
    const char* s = nullptr;
    if (sd_bus_message_read(m, "s", &s) < 0) return false;
    out = std::string(s);
  } else if (t == "b" || t == "i") {
    // sd-bus stores a boolean in an int, so one variable serves both types. The explicit Value on
    // either side keeps them apart: a "b" of 1 becomes true, an "i" of 1 stays the number 1.
    int n = 0;
    if (sd_bus_message_read(m, type, &n) < 0) return false;
    out = t == "b" ? Value(n != 0) : Value(n);
  } else if (t == "ay") {
    const void* data = nullptr;
    size_t size = 0;
    if (sd_bus_message_read_array(m, 'y', &data, &size) < 0) return false;
    // The array read above points into the message, so the bytes are copied to outlive it.
    out = Bytes(static_cast<const std::uint8_t*>(data),
                static_cast<const std::uint8_t*>(data) + size);
  } else if (t == "aas") {
    Chords chords;
    if (sd_bus_message_enter_container(m, 'a', "as") < 0) return false;
    char** keys = nullptr;
    // sd_bus_message_read_strv allocates the list and each string in it, and the caller has to
    // free both. It returns 0 at the end of the outer array, which ends the loop. A shortcut such
    // as Control+Alt+w arrives as one inner list of three strings.
    while (sd_bus_message_read_strv(m, &keys) > 0) {
      chords.emplace_back();
      for (char** k = keys; *k; ++k) {
        chords.back().emplace_back(*k);
        free(*k);
      }
      free(keys);
    }
    if (sd_bus_message_exit_container(m) < 0) return false;
    out = chords;
  } else {
    return false;
  }
  return sd_bus_message_exit_container(m) >= 0;
}

// Reads an a{sv} dictionary into props. Entries are added to what the map already holds, and a key
// that comes twice keeps the later value.
bool readProperties(sd_bus_message* m, std::map<std::string, Value>& props) {
  if (sd_bus_message_enter_container(m, 'a', "{sv}") < 0) return false;
  while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
    const char* key = nullptr;
    Value v;
    if (sd_bus_message_read(m, "s", &key) < 0 || !readValue(m, v)) return false;
    props[key] = v;
    if (sd_bus_message_exit_container(m) < 0) return false;
  }
  return sd_bus_message_exit_container(m) >= 0;
}

// Reads a menu node of type (ia{sv}av): id, properties, then children, each child being the same
// struct wrapped in a variant. The recursion follows the menu's depth. On false the message is
// left in the middle of a container and node may be partly filled.
bool readNode(sd_bus_message* m, Node& node) {
  if (sd_bus_message_enter_container(m, 'r', "ia{sv}av") < 0 ||
      sd_bus_message_read(m, "i", &node.id) < 0 || !readProperties(m, node.props) ||
      sd_bus_message_enter_container(m, 'a', "v") < 0) {
    return false;
  }
  while (sd_bus_message_enter_container(m, 'v', "(ia{sv}av)") > 0) {
    node.children.emplace_back();
    // The reference to the new child stays valid during the recursion, which adds to the child's
    // own list and not to this one.
    if (!readNode(m, node.children.back()) || sd_bus_message_exit_container(m) < 0) return false;
  }
  // Containers close from the inside out: first the array of children, then the node's struct.
  return sd_bus_message_exit_container(m) >= 0 && sd_bus_message_exit_container(m) >= 0;
}

const Bytes kPNG = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};

TrayMenuItem menuItem(Kind kind, int id, std::string label = {}) {
  TrayMenuItem item;
  item.kind = kind;
  item.id = id;
  item.label = std::move(label);
  return item;
}

// A menu as the companion builds it, its switch at on.
std::vector<TrayMenuItem> companionMenu(bool on) {
  std::vector<TrayMenuItem> menu = {menuItem(Kind::header, 1, "1,024 · 아낀 한/영 키"),
                                    menuItem(Kind::separator, 2),
                                    menuItem(Kind::action, 3, "자동 전환"),
                                    menuItem(Kind::action, 4, "my_app에서는 자동 전환 끄기"),
                                    menuItem(Kind::action, 5, "꺼진 항목")};
  // Positions start at 0 and ids at 1, so menu[2] is the item with id 3 and menu[4] the one with
  // id 5.
  menu[2].toggleOn = on;
  menu[2].shortcut = {"Control", "Alt", "w"};
  menu[2].iconPNG = kPNG;
  menu[4].enabled = false;
  return menu;
}

class SniStatusTrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!onPrivateBus()) GTEST_SKIP() << "needs the private session bus of private_bus.sh";
  }
  GMainContext* context() { return loop.context(); }
  bool settle(BusPeer& peer) {
    return peer.settle([this](std::function<void()> fn) { loop.post(std::move(fn)); });
  }
  template <class... A>
  Message menuCall(BusPeer& peer, const SniStatusTray& tray, const char* member,
                   const char* signature, A... args) {
    return peer.call(tray.busName().c_str(), SniStatusTray::kMenuPath, kMenu, member, signature,
                     args...);
  }

  SystemClock clock;
  GLibLoop loop{clock};
  CapturingLogSink sink;
  Log log{"app.quillnest.drovanel.test", "tray", sink};
};

TEST_F(SniStatusTrayTest, RegisteredItemShowsItsStateAndAnnouncesOnlyWhatChanged) {
  Watcher watcher(context());
  ASSERT_TRUE(watcher.start());
  SniStatusTray tray(loop, log);
  // Registration is a call over the bus that the watcher answers through the same context, so it
  // needs pumping to complete.
  ASSERT_TRUE(pumpUntil(context(), [&] { return tray.registered(); }));
  EXPECT_EQ(watcher.items, std::vector<std::string>{tray.busName()});
  EXPECT_EQ(tray.busName(), "org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-1");

  BusPeer& host = watcher.peer;
  // Recording starts before the first setState, so the complete first announcement is captured.
  ASSERT_TRUE(host.record("type='signal',sender='" + tray.busName() + "',path='" +
                          SniStatusTray::kItemPath + "'"));
  // Opaque, half covered (premultiplied in, straight out) and clear.
  TrayState state{"드로", "가", "드로 자동 전환 · 가", {3, 1, {0xFF3366CC, 0x80402010, 0}}};
  tray.setState(state);
  ASSERT_TRUE(settle(host));
  EXPECT_EQ(host.signals(),
            (std::vector<std::string>{"NewTitle", "NewIcon", "NewToolTip", "XAyatanaNewLabel"}));

  struct Change {
    const char* what;
    std::function<void(TrayState&)> edit;
    std::vector<std::string> announced;
  };
  // Each edit works on the state the rows before it left behind. The last row undoes the title and
  // the pixel but not the label and tooltip, which is why the properties read further down show
  // "드로" together with "A".
  const Change changes[] = {
      {"nothing", [](TrayState&) {}, {}},
      {"title", [](TrayState& s) { s.title = "드로 2"; }, {"NewTitle"}},
      {"label", [](TrayState& s) { s.label = "A"; }, {"XAyatanaNewLabel"}},
      {"tooltip", [](TrayState& s) { s.tooltip = "드로 자동 전환 · A"; }, {"NewToolTip"}},
      {"one pixel", [](TrayState& s) { s.icon.argb[2] = 0xFF000000; }, {"NewIcon"}},
      {"back",
       [](TrayState& s) {
         s.icon.argb[2] = 0;
         s.title = "드로";
       },
       {"NewTitle", "NewIcon"}},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    // Signals pile up in the recorder; without clearing, a row would also see those of the rows
    // before it.
    host.signals().clear();
    c.edit(state);
    tray.setState(state);
    ASSERT_TRUE(settle(host));
    EXPECT_EQ(host.signals(), c.announced);
  }

  const char* name = tray.busName().c_str();
  auto text = [&](const char* property) -> std::string {
    Message m = host.property(name, SniStatusTray::kItemPath, kItem, property, "s");
    const char* s = nullptr;
    // The fallback text matches none of the expected values, so a property that cannot be read
    // fails its comparison.
    return m && sd_bus_message_read(m.get(), "s", &s) >= 0 ? s : "(none)";
  };
  EXPECT_EQ(text("Title"), "드로");
  EXPECT_EQ(text("XAyatanaLabel"), "A");
  EXPECT_EQ(text("Category"), "ApplicationStatus");
  EXPECT_EQ(text("Status"), "Active");
  EXPECT_EQ(text("Id"), "drovanel");

  Message isMenu = host.property(name, SniStatusTray::kItemPath, kItem, "ItemIsMenu", "b");
  int flag = 0;
  ASSERT_TRUE(isMenu && sd_bus_message_read(isMenu.get(), "b", &flag) >= 0);
  EXPECT_TRUE(flag);
  Message menu = host.property(name, SniStatusTray::kItemPath, kItem, "Menu", "o");
  const char* menuPath = nullptr;
  ASSERT_TRUE(menu && sd_bus_message_read(menu.get(), "o", &menuPath) >= 0);
  EXPECT_STREQ(menuPath, SniStatusTray::kMenuPath);

  Message tip = host.property(name, SniStatusTray::kItemPath, kItem, "ToolTip", "(sa(iiay)ss)");
  const char *tipIcon = nullptr, *tipTitle = nullptr, *tipText = nullptr;
  // The fields have to be read in the order of the signature, so the pixmap list between icon name
  // and title is skipped explicitly.
  ASSERT_TRUE(tip && sd_bus_message_enter_container(tip.get(), 'r', "sa(iiay)ss") >= 0 &&
              sd_bus_message_read(tip.get(), "s", &tipIcon) >= 0 &&
              sd_bus_message_skip(tip.get(), "a(iiay)") >= 0 &&
              sd_bus_message_read(tip.get(), "ss", &tipTitle, &tipText) >= 0);
  EXPECT_STREQ(tipTitle, "드로 자동 전환 · A");

  Message icon = host.property(name, SniStatusTray::kItemPath, kItem, "IconPixmap", "a(iiay)");
  int w = 0, h = 0;
  const void* data = nullptr;
  size_t size = 0;
  ASSERT_TRUE(icon && sd_bus_message_enter_container(icon.get(), 'a', "(iiay)") > 0 &&
              sd_bus_message_enter_container(icon.get(), 'r', "iiay") > 0 &&
              sd_bus_message_read(icon.get(), "ii", &w, &h) >= 0 &&
              sd_bus_message_read_array(icon.get(), 'y', &data, &size) >= 0);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 1);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // Bytes come in the order alpha, red, green, blue. The opaque pixel 0xFF3366CC is unchanged. For
  // 0x80402010 each colour is divided by its alpha of 128/255: 64 gives 127.5, sent as 0x80, 32
  // gives 63.75, sent as 0x40, and 16 gives 31.9, sent as 0x20. The clear pixel is four zeros.
  EXPECT_EQ(Bytes(bytes, bytes + size),
            (Bytes{0xFF, 0x33, 0x66, 0xCC, 0x80, 0x80, 0x40, 0x20, 0, 0, 0, 0}));
}

TEST_F(SniStatusTrayTest, MenuIsRebuiltBeforeItOpensAndClicksReachOnlyEnabledActions) {
  Watcher watcher(context());
  ASSERT_TRUE(watcher.start());
  SniStatusTray tray(loop, log);
  ASSERT_TRUE(pumpUntil(context(), [&] { return tray.registered(); }));
  bool on = true;
  int rebuilt = 0;
  std::vector<int> clicked;
  // A click on id 3 flips the switch without touching the menu. The tray keeps the old menu until
  // aboutToShow sets a new one, and the checks below rely on that delay.
  tray.setHandlers({.aboutToShow =
                        [&] {
                          ++rebuilt;
                          tray.setMenu(companionMenu(on));
                        },
                    .activated =
                        [&](int id) {
                          clicked.push_back(id);
                          if (id == 3) on = !on;
                        }});
  tray.setMenu(companionMenu(on));
  BusPeer& host = watcher.peer;
  // The first menu's announcement is out before the host listens.
  ASSERT_TRUE(settle(host));
  ASSERT_TRUE(host.record("type='signal',sender='" + tray.busName() + "',path='" +
                          SniStatusTray::kMenuPath + "'"));

  // Gives nullopt when the call fails or is answered with an error, and otherwise whether the host
  // must fetch the layout again.
  auto aboutToShow = [&](int id) -> std::optional<bool> {
    Message m = menuCall(host, tray, "AboutToShow", "i", id);
    int update = 0;
    if (!m || sd_bus_message_read(m.get(), "b", &update) < 0) return std::nullopt;
    return update != 0;
  };
  // Unchanged, the rebuilt menu needs no new layout.
  EXPECT_EQ(aboutToShow(0), false);
  // The handler did run; false above means that the menu it set equals the previous one.
  EXPECT_EQ(rebuilt, 1);

  struct Click {
    int id;
    const char* event;
    bool known;
    std::vector<int> clickedAfter;
  };
  // A known id is not the same as a clickable one. The header 1, the separator 2 and the disabled
  // 5 are accepted without an error but do not reach the handler, while 99 and the root's 0 are
  // answered with an error. Hovering over 3 has no effect either, so the list stays empty until
  // the last row.
  const Click clicks[] = {
      {3, "hovered", true, {}},  {1, "clicked", true, {}},   {2, "clicked", true, {}},
      {5, "clicked", true, {}},  {99, "clicked", false, {}}, {0, "clicked", false, {}},
      {3, "clicked", true, {3}},
  };
  for (const Click& c : clicks) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.event);
    // A variant takes two arguments, its type "s" and its value "", so four fields need five
    // values after the signature. They must match the signature in number and type, hence 0u for
    // the final "u".
    Message reply = menuCall(host, tray, "Event", "isvu", c.id, c.event, "s", "", 0u);
    ASSERT_TRUE(reply);
    EXPECT_EQ(sd_bus_message_is_method_error(reply.get(), nullptr) == 0, c.known);
    ASSERT_TRUE(settle(host));
    EXPECT_EQ(clicked, c.clickedAfter);
  }
  EXPECT_FALSE(on);
  // The flipped switch is not announced yet, since no new menu has been set since the click.
  EXPECT_TRUE(host.signals().empty());

  // The switch flipped: opening rebuilds a changed menu and announces it.
  EXPECT_EQ(aboutToShow(0), true);
  EXPECT_EQ(rebuilt, 2);
  // An unknown id is refused before the handler is called, so the rebuild count stays at 2.
  EXPECT_EQ(aboutToShow(42), std::nullopt);
  EXPECT_EQ(rebuilt, 2);
  ASSERT_TRUE(settle(host));
  EXPECT_EQ(host.signals(), std::vector<std::string>{"LayoutUpdated"});

  // The arguments ask for the root (0), at any depth (-1), with an empty list of property names,
  // which selects all of them. The last 0 is the length of that list.
  Message layout = menuCall(host, tray, "GetLayout", "iias", 0, -1, 0);
  std::uint32_t revision = 0;
  Node root;
  // The reply starts with the layout's revision, which has to be read before the root node that
  // follows it.
  ASSERT_TRUE(layout && sd_bus_message_read(layout.get(), "u", &revision) >= 0 &&
              readNode(layout.get(), root));
  EXPECT_EQ(root.id, 0);
  EXPECT_EQ(root.props["children-display"], Value(std::string("submenu")));
  ASSERT_EQ(root.children.size(), 5u);
  std::map<std::string, Value>& header = root.children[0].props;
  EXPECT_EQ(header["label"], Value(std::string("1,024 · 아낀 한/영 키")));
  EXPECT_EQ(header["enabled"], Value(false));
  EXPECT_EQ(root.children[1].props["type"], Value(std::string("separator")));
  std::map<std::string, Value>& toggle = root.children[2].props;
  EXPECT_EQ(root.children[2].id, 3);
  EXPECT_EQ(toggle["label"], Value(std::string("자동 전환")));
  EXPECT_EQ(toggle["enabled"], Value(true));
  EXPECT_EQ(toggle["toggle-type"], Value(std::string("checkmark")));
  // The click turned the switch off, and the second aboutToShow put that into the menu.
  EXPECT_EQ(toggle["toggle-state"], Value(0));
  EXPECT_EQ(toggle["shortcut"], Value(Chords{{"Control", "Alt", "w"}}));
  EXPECT_EQ(toggle["icon-data"], Value(kPNG));
  // A real underscore is not read as a mnemonic mark.
  EXPECT_EQ(root.children[3].props["label"], Value(std::string("my__app에서는 자동 전환 끄기")));
  // The toggle properties are absent, rather than 0, for an item that has no toggle state.
  EXPECT_EQ(root.children[3].props.count("toggle-type"), 0u);
  EXPECT_EQ(root.children[4].props["enabled"], Value(false));

  // Arrays are passed as a length followed by their elements: two ids, 3 and 77, then one property
  // name.
  Message group = menuCall(host, tray, "GetGroupProperties", "aias", 2, 3, 77, 1, "toggle-state");
  int id = 0;
  std::map<std::string, Value> props;
  ASSERT_TRUE(group && sd_bus_message_enter_container(group.get(), 'a', "(ia{sv})") > 0 &&
              sd_bus_message_enter_container(group.get(), 'r', "ia{sv}") > 0 &&
              sd_bus_message_read(group.get(), "i", &id) >= 0 &&
              readProperties(group.get(), props) &&
              sd_bus_message_exit_container(group.get()) >= 0);
  EXPECT_EQ(id, 3);
  EXPECT_EQ(props, (std::map<std::string, Value>{{"toggle-state", Value(0)}}));
  // A return of 0 marks the end of the array: the unknown id 77 is left out and does not fail the
  // call.
  EXPECT_EQ(sd_bus_message_enter_container(group.get(), 'r', "ia{sv}"), 0);

  // A host that batches its events: the click lands, the unknown id comes back.
  Message batch = menuCall(host, tray, "EventGroup", "a(isvu)", 2, 3, "clicked", "s", "", 0u, 98,
                           "clicked", "s", "", 0u);
  const void* errors = nullptr;
  size_t size = 0;
  ASSERT_TRUE(batch && sd_bus_message_read_array(batch.get(), 'i', &errors, &size) >= 0);
  ASSERT_EQ(size, sizeof(std::int32_t));
  EXPECT_EQ(*static_cast<const std::int32_t*>(errors), 98);
  ASSERT_TRUE(settle(host));
  EXPECT_EQ(clicked, (std::vector<int>{3, 3}));
}

TEST_F(SniStatusTrayTest, WatcherThatAppearsLaterGetsTheItem) {
  SniStatusTray tray(loop, log);
  ASSERT_TRUE(tray.connected());
  // The log line shows that the tray has looked for a watcher and found none, so its later
  // registration must come from the watcher's appearance.
  ASSERT_TRUE(pumpUntil(context(), [&] { return sink.contains("no status notifier watcher"); }));
  EXPECT_FALSE(tray.registered());
  SniStatusTray second(loop, log);
  // The number at the end tells trays of one process apart while both are alive.
  EXPECT_EQ(second.busName(), "org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-2");

  {
    Watcher watcher(context());
    ASSERT_TRUE(watcher.start());
    ASSERT_TRUE(pumpUntil(context(), [&] { return tray.registered() && second.registered(); }));
    // The two trays may register in either order, so the names are sorted before they are
    // compared.
    std::sort(watcher.items.begin(), watcher.items.end());
    EXPECT_EQ(watcher.items, (std::vector<std::string>{tray.busName(), second.busName()}));
  }
  // The watcher went away with its block, and the tray has to notice this before a new one starts;
  // otherwise the next wait could end on the old registration.
  ASSERT_TRUE(pumpUntil(context(), [&] { return !tray.registered(); }));

  // A restarted host gets the item again.
  Watcher restarted(context());
  ASSERT_TRUE(restarted.start());
  ASSERT_TRUE(pumpUntil(context(), [&] { return tray.registered(); }));
  // The second tray is still alive and may register here too, so this counts one name and does not
  // compare the whole list.
  EXPECT_EQ(std::count(restarted.items.begin(), restarted.items.end(), tray.busName()), 1);
}

TEST(SniStatusTray, WithoutABusNothingIsShownAndNothingFails) {
  SystemClock clock;
  GLibLoop loop(clock);
  CapturingLogSink sink;
  Log log("app.quillnest.drovanel.test", "tray", sink);
  SniTrayOptions nowhere;
  nowhere.bus.address = "unix:path=/nonexistent/drovanel-test-bus";
  SniStatusTray tray(loop, log, nowhere);
  EXPECT_FALSE(tray.connected());
  EXPECT_TRUE(tray.busName().empty());
  tray.setHandlers({});
  tray.setState({"드로", "가", "드로 쉬는 중", {}});
  tray.setMenu(companionMenu(true));
  EXPECT_FALSE(tray.registered());
  // The single line reports the missing bus; the setters called above add nothing to the log.
  ASSERT_EQ(sink.lines().size(), 1u);
  EXPECT_TRUE(sink.contains("no session bus"));
}

}  // namespace
}  // namespace DrovanelPlatform

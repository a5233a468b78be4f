/*
 * Publishes a tray icon and its menu as two D-Bus objects, one for the status notifier item and
 * one for DBusMenu, and registers the item with the desktop's watcher. The owner's setState and
 * setMenu store the new data in Item and signal what changed; hosts then read it back through the
 * property getters and menu methods. Clicks come in as menu events and go out through the loop to
 * the owner's handler. The objects and the bus name must exist before the watcher is followed,
 * since finding a watcher starts the registration.
 */
#include "linux/SniStatusTray.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <utility>

#include "linux/SdBusNames.h"

namespace DrovanelPlatform {

namespace {

constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kMenuInterface = "com.canonical.dbusmenu";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
// Items of one process count up from 1 in their bus names.
constexpr int kNameTries = 16;
constexpr std::uint32_t kMenuVersion = 3;

// The sizes are widened before they are multiplied, so the product does not overflow an int. A 22
// by 22 icon needs exactly 484 pixels.
bool validPixmap(const TrayPixmap& p) {
  return p.width > 0 && p.height > 0 &&
         p.argb.size() == static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
}

// Hosts read straight (not premultiplied) ARGB, each pixel's bytes in the
// order A, R, G, B.
std::vector<std::uint8_t> networkARGB(const TrayPixmap& p) {
  std::vector<std::uint8_t> out;
  out.reserve(p.argb.size() * 4);
  for (const std::uint32_t px : p.argb) {
    const std::uint32_t a = px >> 24;
    std::uint32_t c[3] = {(px >> 16) & 0xff, (px >> 8) & 0xff, px & 0xff};
    // Undoes the premultiplication, rounding to nearest: alpha 128 with colour 64 gives (64 * 255
    // + 64) / 128 = 128. Alpha 0 would divide by zero and gives 0; a colour above its alpha is cut
    // at 255.
    for (std::uint32_t& v : c) v = a == 0 ? 0 : std::min<std::uint32_t>(255, (v * 255 + a / 2) / a);
    out.insert(out.end(), {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(c[0]),
                           static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[2])});
  }
  return out;
}

// A pixmap that fails validPixmap gives an empty array and not an error, so the reply keeps its
// type. getItem relies on this for the tooltip, which carries no icon.
int appendPixmaps(sd_bus_message* m, const TrayPixmap& p) {
  int r = sd_bus_message_open_container(m, 'a', "(iiay)");
  if (r < 0) return r;
  if (validPixmap(p)) {
    const std::vector<std::uint8_t> bytes = networkARGB(p);
    if ((r = sd_bus_message_open_container(m, 'r', "iiay")) < 0 ||
        (r = sd_bus_message_append(m, "ii", p.width, p.height)) < 0 ||
        (r = sd_bus_message_append_array(m, 'y', bytes.data(), bytes.size())) < 0 ||
        (r = sd_bus_message_close_container(m)) < 0) {
      return r;
    }
  }
  return sd_bus_message_close_container(m);
}

// A lone '_' in a DBusMenu label marks the mnemonic; a real one is doubled.
std::string menuLabel(std::string_view text) {
  std::string out;
  for (const char c : text) {
    out += c;
    // "save_as" goes out as "save__as" and is shown with one underscore.
    if (c == '_') out += '_';
  }
  return out;
}

// One menu property: its name and the writer of its variant.
struct MenuProperty {
  const char* name;
  // Writes the whole variant into a message and returns a negative errno on failure. It runs after
  // propertiesOf has returned, so the writers below hold their own copy of the value.
  std::function<int(sd_bus_message*)> write;
};

std::function<int(sd_bus_message*)> textValue(std::string s) {
  return [s = std::move(s)](sd_bus_message* m) {
    return sd_bus_message_append(m, "v", "s", s.c_str());
  };
}

std::function<int(sd_bus_message*)> flagValue(bool b) {
  return [b](sd_bus_message* m) { return sd_bus_message_append(m, "v", "b", int(b)); };
}

std::function<int(sd_bus_message*)> numberValue(int n) {
  return [n](sd_bus_message* m) { return sd_bus_message_append(m, "v", "i", n); };
}

// One chord, as DBusMenu's list of chords.
std::function<int(sd_bus_message*)> chordValue(std::vector<std::string> keys) {
  // The type is a list of chords, each a list of keys: Control and q go out as [["Control", "q"]].
  return [keys = std::move(keys)](sd_bus_message* m) {
    int r;
    if ((r = sd_bus_message_open_container(m, 'v', "aas")) < 0 ||
        (r = sd_bus_message_open_container(m, 'a', "as")) < 0 ||
        (r = sd_bus_message_open_container(m, 'a', "s")) < 0) {
      return r;
    }
    for (const std::string& k : keys) {
      if ((r = sd_bus_message_append(m, "s", k.c_str())) < 0) return r;
    }
    // Three containers were opened, so three are closed: the chord, the list of chords and, in the
    // return, the variant.
    if ((r = sd_bus_message_close_container(m)) < 0 || (r = sd_bus_message_close_container(m)) < 0)
      return r;
    return sd_bus_message_close_container(m);
  };
}

std::function<int(sd_bus_message*)> bytesValue(std::vector<std::uint8_t> bytes) {
  return [bytes = std::move(bytes)](sd_bus_message* m) {
    int r;
    // The variant is opened by hand because a byte array is appended as one block, which the short
    // form used for text and numbers does not do.
    if ((r = sd_bus_message_open_container(m, 'v', "ay")) < 0 ||
        (r = sd_bus_message_append_array(m, 'y', bytes.data(), bytes.size())) < 0) {
      return r;
    }
    return sd_bus_message_close_container(m);
  };
}

// The root (item null) and each item's properties; a header is a disabled
// item.
std::vector<MenuProperty> propertiesOf(const TrayMenuItem* item) {
  // The root has no TrayMenuItem; this property tells the host that it has children.
  if (!item) return {{"children-display", textValue("submenu")}};
  if (item->kind == TrayMenuItem::Kind::separator)
    return {{"type", textValue("separator")}, {"visible", flagValue(true)}};
  std::vector<MenuProperty> props = {
      {"label", textValue(menuLabel(item->label))},
      {"enabled", flagValue(item->kind == TrayMenuItem::Kind::action && item->enabled)},
      {"visible", flagValue(true)},
  };
  // toggleOn has three states: unset gives no check mark at all, false an unchecked one (0) and
  // true a checked one (1).
  if (item->toggleOn) {
    props.push_back({"toggle-type", textValue("checkmark")});
    props.push_back({"toggle-state", numberValue(*item->toggleOn ? 1 : 0)});
  }
  // Optional properties are left out when empty, so a GetProperty call for one of them gets an
  // error.
  if (!item->shortcut.empty()) props.push_back({"shortcut", chordValue(item->shortcut)});
  if (!item->iconPNG.empty()) props.push_back({"icon-data", bytesValue(item->iconPNG)});
  return props;
}

// An empty list of names asks for every property, as DBusMenu defines it.
bool wanted(const std::vector<std::string>& names, const char* name) {
  return names.empty() || std::find(names.begin(), names.end(), name) != names.end();
}

// Writes one a{sv} dictionary. A name the item does not have is passed over without an error,
// unlike in onGetProperty.
int appendProperties(sd_bus_message* m, const TrayMenuItem* item,
                     const std::vector<std::string>& names) {
  int r = sd_bus_message_open_container(m, 'a', "{sv}");
  if (r < 0) return r;
  for (const MenuProperty& p : propertiesOf(item)) {
    if (!wanted(names, p.name)) continue;
    if ((r = sd_bus_message_open_container(m, 'e', "sv")) < 0 ||
        (r = sd_bus_message_append(m, "s", p.name)) < 0 || (r = p.write(m)) < 0 ||
        (r = sd_bus_message_close_container(m)) < 0) {
      return r;
    }
  }
  return sd_bus_message_close_container(m);
}

int readStrings(sd_bus_message* m, std::vector<std::string>& out) {
  char** strv = nullptr;
  const int r = sd_bus_message_read_strv(m, &strv);
  if (r < 0) return r;
  // The array and its strings belong to the caller after the read, so each string is copied and
  // freed, then the array. An empty list may come as a null pointer.
  for (char** s = strv; s && *s; ++s) {
    out.emplace_back(*s);
    free(*s);
  }
  free(strv);
  return 0;
}

int readIds(sd_bus_message* m, std::vector<int>& out) {
  const void* data = nullptr;
  size_t size = 0;
  const int r = sd_bus_message_read_array(m, 'i', &data, &size);
  if (r < 0) return r;
  const auto* ids = static_cast<const std::int32_t*>(data);
  // The data lies inside the message, so it is copied out. size counts bytes: 12 bytes are 3 ids.
  out.assign(ids, ids + size / sizeof(std::int32_t));
  return 0;
}

}  // namespace

// Everything behind the tray object. Its address is the user data of the bus callbacks, so it must
// stay in one place, which the unique_ptr in SniStatusTray ensures. The callbacks and the owner's
// calls work on the same state and menu without a lock.
struct SniStatusTray::Item {
  GLibLoop& loop;
  Log& log;
  std::string id;
  // Declared before the slots and the watcher, so that they are destroyed first and the connection
  // closes after them.
  ServedBus bus;
  BusSlot itemObject, menuObject, registerCall;
  NameOwner watcher;
  std::string name;
  // True only between a watcher's reply without an error and the next change of watcher.
  bool registered = false;
  // Keeps the missing watcher to one notice, however often it comes and goes.
  bool loggedNoWatcher = false;
  Handlers handlers;
  TrayState state;
  std::vector<TrayMenuItem> menu;
  // Counts the layouts: setMenu raises it for a menu that differs. Hosts get it with the layout,
  // and aboutToShow compares it.
  std::uint32_t revision = 1;
  // Activations wait on the loop; they run only while the item lives.
  std::shared_ptr<Item*> self = std::make_shared<Item*>(this);

  Item(GLibLoop& l, Log& lg, std::string i) : loop(l), log(lg), id(std::move(i)) {}

  // The pointer leads into menu and is good until setMenu replaces the list, so do not hold it
  // across a call to the owner's handlers.
  const TrayMenuItem* find(int itemId) const {
    for (const TrayMenuItem& item : menu) {
      if (item.id == itemId) return &item;
    }
    return nullptr;
  }
  // Id 0 is the root, which is not in menu; find(0) is therefore no test for it.
  bool known(int itemId) const { return itemId == 0 || find(itemId); }

  void emit(const char* path, const char* interface, const char* member) {
    if (bus) sd_bus_emit_signal(bus.get(), path, interface, member, "");
  }

  // The item's properties.

  static int getItem(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply,
                     void* self, sd_bus_error*) {
    // One getter serves the whole item table and tells the properties apart by name. What matches
    // no name falls through to the ToolTip struct, so a property added to the table needs its own
    // branch here, with a value of the declared type.
    const Item& it = *static_cast<Item*>(self);
    const std::string_view p = property;
    if (p == "Category") return sd_bus_message_append(reply, "s", "ApplicationStatus");
    if (p == "Id") return sd_bus_message_append(reply, "s", it.id.c_str());
    if (p == "Title") return sd_bus_message_append(reply, "s", it.state.title.c_str());
    if (p == "Status") return sd_bus_message_append(reply, "s", "Active");
    if (p == "IconName") return sd_bus_message_append(reply, "s", "");
    if (p == "IconPixmap") return appendPixmaps(reply, it.state.icon);
    if (p == "ItemIsMenu") return sd_bus_message_append(reply, "b", 1);
    if (p == "Menu") return sd_bus_message_append(reply, "o", kMenuPath);
    // The guide, a sample text for the label's width, is the label itself.
    if (p == "XAyatanaLabel" || p == "XAyatanaLabelGuide")
      return sd_bus_message_append(reply, "s", it.state.label.c_str());
    // ToolTip: icon name, icons, title, text.
    int r;
    if ((r = sd_bus_message_open_container(reply, 'r', "sa(iiay)ss")) < 0 ||
        (r = sd_bus_message_append(reply, "s", "")) < 0 ||
        (r = appendPixmaps(reply, TrayPixmap{})) < 0 ||
        (r = sd_bus_message_append(reply, "ss", it.state.tooltip.c_str(), "")) < 0) {
      return r;
    }
    return sd_bus_message_close_container(reply);
  }

  // Clicks on the item itself: the host opens the menu (ItemIsMenu).
  static int ignoreClick(sd_bus_message* m, void*, sd_bus_error*) {
    // The empty reply still matters: without it the host's call would go unanswered.
    return sd_bus_reply_method_return(m, "");
  }

  // sd-bus keeps a pointer to the table, so the table is static. Properties marked CONST do not
  // change while the item lives; title, icon, tooltip and label lack the mark, and setState
  // signals their changes.
  static const sd_bus_vtable* itemTable() {
    static const sd_bus_vtable table[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_PROPERTY("Category", "s", &Item::getItem, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("Id", "s", &Item::getItem, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("Title", "s", &Item::getItem, 0, 0),
        SD_BUS_PROPERTY("Status", "s", &Item::getItem, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("IconName", "s", &Item::getItem, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("IconPixmap", "a(iiay)", &Item::getItem, 0, 0),
        SD_BUS_PROPERTY("ToolTip", "(sa(iiay)ss)", &Item::getItem, 0, 0),
        SD_BUS_PROPERTY("ItemIsMenu", "b", &Item::getItem, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("Menu", "o", &Item::getItem, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("XAyatanaLabel", "s", &Item::getItem, 0, 0),
        SD_BUS_PROPERTY("XAyatanaLabelGuide", "s", &Item::getItem, 0, 0),
        SD_BUS_METHOD("ContextMenu", "ii", "", &Item::ignoreClick, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("Activate", "ii", "", &Item::ignoreClick, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("SecondaryActivate", "ii", "", &Item::ignoreClick,
                      SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("Scroll", "is", "", &Item::ignoreClick, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_SIGNAL("NewTitle", "", 0),
        SD_BUS_SIGNAL("NewIcon", "", 0),
        SD_BUS_SIGNAL("NewToolTip", "", 0),
        SD_BUS_SIGNAL("NewStatus", "s", 0),
        SD_BUS_SIGNAL("XAyatanaNewLabel", "ss", 0),
        SD_BUS_VTABLE_END,
    };
    return table;
  }

  // The menu.

  static int getMenu(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply,
                     void*, sd_bus_error*) {
    // As in getItem, the last line serves the one property left, IconThemePath, with an empty list
    // of strings.
    const std::string_view p = property;
    if (p == "Version") return sd_bus_message_append(reply, "u", kMenuVersion);
    if (p == "TextDirection") return sd_bus_message_append(reply, "s", "ltr");
    if (p == "Status") return sd_bus_message_append(reply, "s", "normal");
    return sd_bus_message_append(reply, "as", 0);
  }

  // Writes one node: its id, its properties and its children as variants. Null stands for the
  // root, the one node with children, so the recursion goes one level deep.
  int appendLayout(sd_bus_message* m, const TrayMenuItem* item, int depth,
                   const std::vector<std::string>& names) const {
    int r;
    if ((r = sd_bus_message_open_container(m, 'r', "ia{sv}av")) < 0 ||
        (r = sd_bus_message_append(m, "i", item ? item->id : 0)) < 0 ||
        (r = appendProperties(m, item, names)) < 0 ||
        (r = sd_bus_message_open_container(m, 'a', "v")) < 0) {
      return r;
    }
    // Depth 0 asks for no children and a negative depth for all of them. With three items and
    // depth -1 the root gets three children; each is called with -2, which has no effect because
    // an item writes an empty list.
    if (!item && depth != 0) {
      for (const TrayMenuItem& child : menu) {
        if ((r = sd_bus_message_open_container(m, 'v', "(ia{sv}av)")) < 0 ||
            (r = appendLayout(m, &child, depth - 1, names)) < 0 ||
            (r = sd_bus_message_close_container(m)) < 0) {
          return r;
        }
      }
    }
    if ((r = sd_bus_message_close_container(m)) < 0) return r;
    return sd_bus_message_close_container(m);
  }

  static int unknownItem(sd_bus_error* error) {
    // Setting the error also returns a negative errno, which the handler passes on, and sd-bus
    // answers the call with it.
    return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "no such menu item");
  }

  // Sends the reply that fill completes; fill's error fails the call.
  static int reply(sd_bus_message* call, const std::function<int(sd_bus_message*)>& fill) {
    sd_bus_message* out = nullptr;
    int r = sd_bus_message_new_method_return(call, &out);
    if (r >= 0) r = fill(out);
    // With a null bus the message goes out on the connection it was made for. The step is skipped
    // if making or filling the reply failed.
    if (r >= 0) r = sd_bus_send(nullptr, out, nullptr);
    // Runs on every path; a null message, left when none could be made, is ignored.
    sd_bus_message_unref(out);
    return r;
  }

  static int onGetLayout(sd_bus_message* m, void* self, sd_bus_error* error) {
    const Item& it = *static_cast<Item*>(self);
    int parent = 0, depth = 0;
    std::vector<std::string> names;
    int r = sd_bus_message_read(m, "ii", &parent, &depth);
    if (r < 0 || (r = readStrings(m, names)) < 0) return r;
    if (!it.known(parent)) return unknownItem(error);
    // A parent other than the root yields that one item without children.
    const TrayMenuItem* item = parent == 0 ? nullptr : it.find(parent);
    // fill runs before reply returns, so capturing the locals by reference is sound here and in
    // the other handlers.
    return reply(m, [&](sd_bus_message* out) {
      // The revision goes before the layout, in the order of the declared type u(ia{sv}av).
      const int w = sd_bus_message_append(out, "u", it.revision);
      return w < 0 ? w : it.appendLayout(out, item, depth, names);
    });
  }

  static int onGetGroupProperties(sd_bus_message* m, void* self, sd_bus_error*) {
    const Item& it = *static_cast<Item*>(self);
    std::vector<int> ids;
    std::vector<std::string> names;
    int r = readIds(m, ids);
    if (r < 0 || (r = readStrings(m, names)) < 0) return r;
    // No ids means the whole menu: the root and then each item.
    if (ids.empty()) {
      ids.push_back(0);
      for (const TrayMenuItem& item : it.menu) ids.push_back(item.id);
    }
    return reply(m, [&](sd_bus_message* out) {
      int w = sd_bus_message_open_container(out, 'a', "(ia{sv})");
      for (const int itemId : ids) {
        // Catches a failure to open the array as well as a failed close in the round before.
        if (w < 0) return w;
        // An id that is gone is left out of the reply; the host does not get an error for it.
        if (!it.known(itemId)) continue;
        if ((w = sd_bus_message_open_container(out, 'r', "ia{sv}")) < 0 ||
            (w = sd_bus_message_append(out, "i", itemId)) < 0 ||
            (w = appendProperties(out, itemId == 0 ? nullptr : it.find(itemId), names)) < 0) {
          return w;
        }
        w = sd_bus_message_close_container(out);
      }
      return w < 0 ? w : sd_bus_message_close_container(out);
    });
  }

  static int onGetProperty(sd_bus_message* m, void* self, sd_bus_error* error) {
    const Item& it = *static_cast<Item*>(self);
    int itemId = 0;
    const char* name = nullptr;
    const int r = sd_bus_message_read(m, "is", &itemId, &name);
    if (r < 0) return r;
    if (!it.known(itemId)) return unknownItem(error);
    for (const MenuProperty& p : propertiesOf(itemId == 0 ? nullptr : it.find(itemId))) {
      // The matched property's writer fills the whole reply, which is a single variant.
      if (std::string_view(p.name) == name) return reply(m, p.write);
    }
    return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "no such property");
  }

  // A click on an enabled action runs its handler from the loop, after the
  // reply; other events and items do nothing.
  void event(int itemId, std::string_view kind) {
    const TrayMenuItem* item = find(itemId);
    if (!item || kind != "clicked" || item->kind != TrayMenuItem::Kind::action || !item->enabled)
      return;
    // The id is captured and not the item, because the menu may be replaced before this runs and a
    // pointer into it would dangle.
    loop.post([weak = std::weak_ptr<Item*>(self), itemId] {
      const std::shared_ptr<Item*> live = weak.lock();
      if (live && (*live)->handlers.activated) (*live)->handlers.activated(itemId);
    });
  }

  static int onEvent(sd_bus_message* m, void* self, sd_bus_error* error) {
    Item& it = *static_cast<Item*>(self);
    int itemId = 0;
    const char* kind = nullptr;
    // The data and the timestamp that follow are not used and stay unread.
    const int r = sd_bus_message_read(m, "is", &itemId, &kind);
    if (r < 0) return r;
    // find is used and not known, so an event for the root, id 0, is answered with an error.
    if (!it.find(itemId)) return unknownItem(error);
    it.event(itemId, kind);
    return sd_bus_reply_method_return(m, "");
  }

  static int onEventGroup(sd_bus_message* m, void* self, sd_bus_error*) {
    Item& it = *static_cast<Item*>(self);
    std::vector<std::int32_t> unknown;
    int r = sd_bus_message_enter_container(m, 'a', "(isvu)");
    if (r < 0) return r;
    // The result is positive for an entry, zero at the end of the list and negative on a broken
    // message; the check after the loop tells the last two apart.
    while ((r = sd_bus_message_enter_container(m, 'r', "isvu")) > 0) {
      int itemId = 0;
      const char* kind = nullptr;
      if ((r = sd_bus_message_read(m, "is", &itemId, &kind)) < 0 ||
          (r = sd_bus_message_skip(m, "vu")) < 0 || (r = sd_bus_message_exit_container(m)) < 0) {
        return r;
      }
      if (it.find(itemId)) {
        it.event(itemId, kind);
      } else {
        // Unknown ids do not stop the group: for ids 1 and 99 in a menu that has just 1, the first
        // event is acted on and the reply lists 99.
        unknown.push_back(itemId);
      }
    }
    if (r < 0 || (r = sd_bus_message_exit_container(m)) < 0) return r;
    return reply(m, [&](sd_bus_message* out) {
      return sd_bus_message_append_array(out, 'i', unknown.data(),
                                         unknown.size() * sizeof(std::int32_t));
    });
  }

  // The owner rebuilds the menu before the root opens; true when the
  // layout changed.
  bool aboutToShow() {
    // The handler must call setMenu before it returns for the change to count. setMenu leaves the
    // revision alone for an equal menu, so 5 before and 5 after means there is nothing to fetch
    // again.
    const std::uint32_t before = revision;
    if (handlers.aboutToShow) handlers.aboutToShow();
    return revision != before;
  }

  static int onAboutToShow(sd_bus_message* m, void* self, sd_bus_error* error) {
    Item& it = *static_cast<Item*>(self);
    int itemId = 0;
    const int r = sd_bus_message_read(m, "i", &itemId);
    if (r < 0) return r;
    if (!it.known(itemId)) return unknownItem(error);
    // Only the root opens as a menu. For an item the answer is false, and the owner is not asked.
    const bool changed = itemId == 0 && it.aboutToShow();
    return sd_bus_reply_method_return(m, "b", int(changed));
  }

  static int onAboutToShowGroup(sd_bus_message* m, void* self, sd_bus_error*) {
    Item& it = *static_cast<Item*>(self);
    std::vector<int> ids;
    const int r = readIds(m, ids);
    if (r < 0) return r;
    std::vector<std::int32_t> updated, unknown;
    for (const int itemId : ids) {
      // Ids are checked before the owner rebuilds the menu, so they are judged against the menu
      // the host knew.
      if (!it.known(itemId)) unknown.push_back(itemId);
    }
    // The owner is asked at most once, even if the root is listed twice. No other id can be
    // reported as updated.
    if (std::find(ids.begin(), ids.end(), 0) != ids.end() && it.aboutToShow()) updated.push_back(0);
    return reply(m, [&](sd_bus_message* out) {
      int w = sd_bus_message_append_array(out, 'i', updated.data(),
                                          updated.size() * sizeof(std::int32_t));
      return w < 0 ? w
                   : sd_bus_message_append_array(out, 'i', unknown.data(),
                                                 unknown.size() * sizeof(std::int32_t));
    });
  }

  // Static for the same reason as the item table. The type strings are the contract with the
  // handlers: changing one means changing what its handler reads or writes.
  static const sd_bus_vtable* menuTable() {
    static const sd_bus_vtable table[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_PROPERTY("Version", "u", &Item::getMenu, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("TextDirection", "s", &Item::getMenu, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("Status", "s", &Item::getMenu, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("IconThemePath", "as", &Item::getMenu, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_METHOD("GetLayout", "iias", "u(ia{sv}av)", &Item::onGetLayout,
                      SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("GetGroupProperties", "aias", "a(ia{sv})", &Item::onGetGroupProperties,
                      SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("GetProperty", "is", "v", &Item::onGetProperty, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("Event", "isvu", "", &Item::onEvent, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("EventGroup", "a(isvu)", "ai", &Item::onEventGroup,
                      SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("AboutToShow", "i", "b", &Item::onAboutToShow, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("AboutToShowGroup", "ai", "aiai", &Item::onAboutToShowGroup,
                      SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_SIGNAL("ItemsPropertiesUpdated", "a(ia{sv})a(ias)", 0),
        SD_BUS_SIGNAL("LayoutUpdated", "ui", 0),
        SD_BUS_SIGNAL("ItemActivationRequested", "iu", 0),
        SD_BUS_VTABLE_END,
    };
    return table;
  }

  // Registration with the watcher.

  static int onRegistered(sd_bus_message* m, void* self, sd_bus_error*) {
    Item& it = *static_cast<Item*>(self);
    const sd_bus_error* e = sd_bus_message_get_error(m);
    // The watcher's answer settles it: an error of whatever kind leaves the item unregistered
    // until the next change of watcher.
    it.registered = e == nullptr;
    if (e) {
      it.log.notice("the status notifier watcher refused the tray item ({})",
                    Public{e->name ? e->name : ""});
    }
    return 0;
  }

  void registerWithWatcher() {
    // The item counts as unregistered until onRegistered has the answer, also when a new watcher
    // replaces an old one.
    registered = false;
    sd_bus_message* call = nullptr;
    int r = sd_bus_message_new_method_call(bus.get(), &call, kWatcher, kWatcherPath, kWatcher,
                                           "RegisterStatusNotifierItem");
    // Without this the bus could start a watcher just to take the call. The item waits for one to
    // appear instead.
    if (r >= 0) r = sd_bus_message_set_auto_start(call, 0);
    if (r >= 0) r = sd_bus_message_append(call, "s", name.c_str());
    sd_bus_slot* slot = nullptr;
    if (r >= 0) r = sd_bus_call_async(bus.get(), &slot, call, &Item::onRegistered, this, 0);
    // The pending call keeps its own reference to the message, so this one can go at once.
    sd_bus_message_unref(call);
    // The new slot replaces an older call still waiting, so a late reply from an earlier watcher
    // cannot change registered.
    registerCall.reset(r >= 0 ? slot : nullptr);
  }

  // Runs after the first look-up and on each change of owner. A new watcher knows nothing of this
  // item, so it is registered again; when the watcher goes, a pending call is dropped and the item
  // waits.
  void watcherChanged(const std::string& owner) {
    if (!owner.empty()) {
      registerWithWatcher();
      return;
    }
    registerCall.reset();
    registered = false;
    if (!loggedNoWatcher) {
      loggedNoWatcher = true;
      log.notice("no status notifier watcher: the tray item waits for one");
    }
  }

  bool requestName() {
    const std::string prefix =
        "org.kde.StatusNotifierItem-" + std::to_string(static_cast<long>(::getpid())) + "-";
    // In process 4321 the first try is org.kde.StatusNotifierItem-4321-1. If another connection
    // holds it, -2 follows, and so on up to -16; an error other than a taken name ends the search
    // at once.
    for (int n = 1; n <= kNameTries; ++n) {
      const std::string candidate = prefix + std::to_string(n);
      const int r = sd_bus_request_name(bus.get(), candidate.c_str(), 0);
      if (r >= 0) {
        // Stored on success alone; registerWithWatcher sends this name to the watcher.
        name = candidate;
        return true;
      }
      if (r != -EEXIST) return false;
    }
    return false;
  }

  // Exports both objects, then takes the name, then follows the watcher, so a host that hears of
  // the item finds it complete. If a step fails, the ones before it are undone and bus is left
  // closed.
  void open(const BusAddress& where) {
    int r = bus.open(where, loop.context(), "drovanel tray");
    if (r < 0) {
      log.notice("no session bus (error {}): no tray item", -r);
      return;
    }
    sd_bus_slot* item = nullptr;
    sd_bus_slot* menuSlot = nullptr;
    r = sd_bus_add_object_vtable(bus.get(), &item, kItemPath, kItemInterface, itemTable(), this);
    itemObject.reset(r >= 0 ? item : nullptr);
    if (r >= 0) {
      r = sd_bus_add_object_vtable(bus.get(), &menuSlot, kMenuPath, kMenuInterface, menuTable(),
                                   this);
    }
    menuObject.reset(r >= 0 ? menuSlot : nullptr);
    // The && chain keeps the order: no name is requested without both objects, and no watcher is
    // followed without a name.
    const bool published = r >= 0 && requestName() &&
                           watcher.watch(bus.get(), kWatcher, [this](const std::string& owner) {
                             watcherChanged(owner);
                           });
    if (!published) {
      log.error("cannot publish the tray item on the session bus (error {})", r < 0 ? -r : 0);
      // Slots are released before the connection they belong to. Closing it also gives up the bus
      // name, so name is cleared with it.
      watcher.stop();
      menuObject.reset();
      itemObject.reset();
      bus.close();
      name.clear();
    }
  }
};

SniStatusTray::SniStatusTray(GLibLoop& loop, Log& log, SniTrayOptions options)
    : item_(std::make_unique<Item>(loop, log, std::move(options.id))) {
  // Called once Item is fully built, because open hands its address to the bus. If it fails the
  // object can still be used: state and menu are stored but not signalled.
  item_->open(options.bus);
}

SniStatusTray::~SniStatusTray() = default;

void SniStatusTray::setHandlers(Handlers handlers) { item_->handlers = std::move(handlers); }

void SniStatusTray::setState(const TrayState& state) {
  Item& it = *item_;
  // The new state is stored before the signals go out, so a host that reads a property on hearing
  // one gets the new value. The old state is kept to tell what changed.
  const TrayState before = std::exchange(it.state, state);
  if (!it.bus) return;
  if (state.title != before.title) it.emit(kItemPath, kItemInterface, "NewTitle");
  if (state.icon != before.icon) it.emit(kItemPath, kItemInterface, "NewIcon");
  if (state.tooltip != before.tooltip) it.emit(kItemPath, kItemInterface, "NewToolTip");
  if (state.label != before.label) {
    // This signal carries its values, the label and its guide, which are the same text, as in
    // getItem.
    sd_bus_emit_signal(it.bus.get(), kItemPath, kItemInterface, "XAyatanaNewLabel", "ss",
                       state.label.c_str(), state.label.c_str());
  }
}

void SniStatusTray::setMenu(std::vector<TrayMenuItem> items) {
  Item& it = *item_;
  // An equal menu changes nothing and sends nothing; aboutToShow relies on this to report an
  // unchanged layout.
  if (items == it.menu) return;
  it.menu = std::move(items);
  // Raised before the signal, which carries the new number. The 0 after it names the root as the
  // changed parent, so the host fetches the whole menu.
  ++it.revision;
  if (it.bus) {
    sd_bus_emit_signal(it.bus.get(), kMenuPath, kMenuInterface, "LayoutUpdated", "ui", it.revision,
                       0);
  }
}

bool SniStatusTray::registered() const { return item_->registered; }

// Also false when the bus was reached but publishing failed, since open then closes it.
bool SniStatusTray::connected() const { return static_cast<bool>(item_->bus); }

// Empty while the item is not published.
const std::string& SniStatusTray::busName() const { return item_->name; }

}  // namespace DrovanelPlatform

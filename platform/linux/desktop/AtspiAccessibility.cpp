/*
 * Answers questions about the focused widget through AT-SPI and replaces its selected text.
 * onFocus keeps one referenced accessible in focused_; focusedElement wraps it in an AtspiElement,
 * which callers hand back to the query methods, where raw unwraps it. Text queries read the whole
 * text and the selection in separate calls, work in characters, and convert to or from UTF-16
 * units at the edges. Failed calls and elements of another kind give an empty result.
 */
#include "linux/desktop/AtspiAccessibility.h"

#include <X11/Xlib.h>
#include <gio/gio.h>

namespace DrovanelPlatform {

namespace {

constexpr int kTimeoutMs = 50;

// Holds its own reference, so an element outlives the focus change in which onFocus drops its
// reference.
class AtspiElement final : public AccessibleElement {
 public:
  explicit AtspiElement(AtspiAccessible* a) : a_(ATSPI_ACCESSIBLE(g_object_ref(a))) {}
  ~AtspiElement() override { g_object_unref(a_); }
  // Two wrappers are the same when they hold the same AtspiAccessible pointer; an element of
  // another class is never equal.
  bool sameAs(const AccessibleElement& other) const override {
    auto* o = dynamic_cast<const AtspiElement*>(&other);
    return o && o->a_ == a_;
  }
  AtspiAccessible* get() const { return a_; }

 private:
  AtspiAccessible* a_;
};

// Null for an empty Element or one of another class. The pointer is borrowed and lasts only as
// long as e keeps its wrapper alive.
AtspiAccessible* raw(const Element& e) {
  auto* a = dynamic_cast<const AtspiElement*>(e.get());
  return a ? a->get() : nullptr;
}

// The whole text of the element, or nothing.
std::optional<std::string> wholeText(AtspiText* text) {
  GError* error = nullptr;
  gchar* s = atspi_text_get_text(text, 0, -1, &error);
  // An empty text still counts as a value; only an error or a null result gives nothing.
  if (error || !s) {
    g_clear_error(&error);
    g_free(s);
    return std::nullopt;
  }
  std::string out = s;
  g_free(s);
  return out;
}

// Code points from the start of utf8 up to UTF-16 unit u, and back.
long charsFromUnits(const std::string& utf8, long units) {
  long chars = 0, seen = 0;
  const char* p = utf8.c_str();
  // For "a", U+1F600, "b", unit 3 gives 2 characters: the units seen go 1, then 3. Unit 2, inside
  // the surrogate pair, also gives 2, and a count past the end stops at the last character.
  while (*p && seen < units) {
    gunichar c = g_utf8_get_char(p);
    seen += c > 0xFFFF ? 2 : 1;
    ++chars;
    p = g_utf8_next_char(p);
  }
  return chars;
}

long unitsFromChars(const std::string& utf8, long chars) {
  long units = 0;
  const char* p = utf8.c_str();
  // The same text with 2 characters gives 1 + 2 = 3 units; a count past the end stops there too.
  for (long i = 0; *p && i < chars; ++i) {
    units += g_utf8_get_char(p) > 0xFFFF ? 2 : 1;
    p = g_utf8_next_char(p);
  }
  return units;
}

std::optional<std::string> substring(const std::string& utf8, long start, long end) {
  glong n = g_utf8_strlen(utf8.c_str(), -1);
  // g_utf8_offset_to_pointer does not check for the end of the string. Text and selection come
  // from separate calls, so offsets can lie past a text that has shrunk in between.
  if (start < 0 || end < start || end > n) return std::nullopt;
  const char* b = g_utf8_offset_to_pointer(utf8.c_str(), start);
  const char* e = g_utf8_offset_to_pointer(utf8.c_str(), end);
  return std::string(b, e);
}

// The selection (or the caret) in characters.
std::optional<std::pair<long, long>> selectionChars(AtspiText* text) {
  GError* error = nullptr;
  gint n = atspi_text_get_n_selections(text, &error);
  // Only the first selection counts, even when the widget has several.
  if (!error && n > 0) {
    AtspiRange* r = atspi_text_get_selection(text, 0, &error);
    if (!error && r) {
      // The offsets are put in order, so that first is never after second.
      std::pair<long, long> out{std::min(r->start_offset, r->end_offset),
                                std::max(r->start_offset, r->end_offset)};
      g_free(r);
      return out;
    }
    g_free(r);
  }
  // error must be null again before the next call uses it. With no selection, a caret at 5 becomes
  // the empty range {5, 5}.
  g_clear_error(&error);
  gint caret = atspi_text_get_caret_offset(text, &error);
  if (error || caret < 0) {
    g_clear_error(&error);
    return std::nullopt;
  }
  return std::pair<long, long>{caret, caret};
}

// Calls a D-Bus property method on the accessibility bus launcher. The caller must unref the
// reply, which is null on failure.
GVariant* statusCall(const char* method, GVariant* args) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", method, args,
      nullptr, G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
  g_object_unref(bus);
  return reply;
}

}  // namespace

AtspiAccessibility::AtspiAccessibility(GMainContext* context) {
  atspi_set_main_context(context ? context : g_main_context_default());
  atspi_init();
  // The -1 turns off the longer grace period that AT-SPI otherwise gives to applications that have
  // just started.
  atspi_set_timeout(kTimeoutMs, -1);
  listener_ = atspi_event_listener_new(&AtspiAccessibility::onFocus, this, nullptr);
  atspi_event_listener_register(listener_, "object:state-changed:focused", nullptr);
}

AtspiAccessibility::~AtspiAccessibility() {
  // The listener holds a bare this pointer, so it is deregistered before the members go.
  atspi_event_listener_deregister(listener_, "object:state-changed:focused", nullptr);
  g_object_unref(listener_);
  if (focused_) g_object_unref(focused_);
}

// Keeps focused_ in step with the events: detail1 is 1 on gaining focus. A loss counts only for
// the element still stored, so when B's gain arrives before A's loss, B stays.
void AtspiAccessibility::onFocus(AtspiEvent* event, void* data) {
  auto* self = static_cast<AtspiAccessibility*>(data);
  if (event->source && event->detail1 == 1) {
    if (self->focused_) g_object_unref(self->focused_);
    self->focused_ = ATSPI_ACCESSIBLE(g_object_ref(event->source));
  } else if (event->source && event->source == self->focused_) {
    g_object_unref(self->focused_);
    self->focused_ = nullptr;
  }
  // The handler owns the event. It is freed last because it keeps source alive while the
  // references above are swapped, even when source is already focused_.
  g_boxed_free(ATSPI_TYPE_EVENT, event);
}

bool AtspiAccessibility::isTrusted() {
  GVariant* reply = statusCall("Get", g_variant_new("(ss)", "org.a11y.Status", "IsEnabled"));
  if (!reply) return false;
  GVariant* v = nullptr;
  g_variant_get(reply, "(v)", &v);
  // The type is checked first, since g_variant_get_boolean accepts only a boolean.
  bool on = g_variant_is_of_type(v, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(v);
  g_variant_unref(v);
  g_variant_unref(reply);
  return on;
}

void AtspiAccessibility::promptForTrust() {
  GVariant* reply = statusCall(
      "Set", g_variant_new("(ssv)", "org.a11y.Status", "IsEnabled", g_variant_new_boolean(TRUE)));
  if (reply) g_variant_unref(reply);
}

Element AtspiAccessibility::focusedElement() {
  if (!focused_) return nullptr;
  return std::make_shared<AtspiElement>(focused_);
}

// Maps AT-SPI roles and attributes to the AX names callers ask for. An unknown attribute, a failed
// call or a missing value gives nothing.
std::optional<std::string> AtspiAccessibility::string(const Element& element,
                                                      std::string_view attribute) {
  AtspiAccessible* a = raw(element);
  if (!a) return std::nullopt;
  GError* error = nullptr;
  std::optional<std::string> out;
  if (attribute == "AXRole" || attribute == "AXSubrole") {
    AtspiRole role = atspi_accessible_get_role(a, &error);
    if (error) {
      g_clear_error(&error);
      return std::nullopt;
    }
    bool field = role == ATSPI_ROLE_ENTRY || role == ATSPI_ROLE_PASSWORD_TEXT;
    if (role == ATSPI_ROLE_TEXT) {
      // GTK 3 entries are text with the single-line state.
      if (AtspiStateSet* states = atspi_accessible_get_state_set(a)) {
        field = atspi_state_set_contains(states, ATSPI_STATE_SINGLE_LINE);
        g_object_unref(states);
      }
    }
    // A password field has the role AXTextField like other entries; only the subrole tells it
    // apart. Other roles have no subrole.
    if (attribute == "AXSubrole") {
      if (role == ATSPI_ROLE_PASSWORD_TEXT) out = "AXSecureTextField";
    } else if (field) {
      out = "AXTextField";
    } else if (role == ATSPI_ROLE_TEXT || role == ATSPI_ROLE_PARAGRAPH) {
      // Any role that is neither a field nor text passes through under AT-SPI's own role name.
      out = "AXTextArea";
    } else if (gchar* name = atspi_accessible_get_role_name(a, nullptr)) {
      out = name;
      g_free(name);
    }
  } else if (attribute == "AXPlaceholderValue") {
    GHashTable* attrs = atspi_accessible_get_attributes(a, &error);
    if (attrs) {
      if (auto* v = static_cast<const char*>(g_hash_table_lookup(attrs, "placeholder-text")))
        out = v;
      g_hash_table_unref(attrs);
    }
  } else if (attribute == "AXIdentifier") {
    gchar* id = atspi_accessible_get_accessible_id(a, &error);
    if (id && *id) out = id;
    g_free(id);
  } else if (attribute == "AXSelectedText") {
    AtspiText* text = atspi_accessible_get_text_iface(a);
    if (text) {
      auto all = wholeText(text);
      auto sel = selectionChars(text);
      // With just a caret this is an empty string, not nothing.
      if (all && sel) out = substring(*all, sel->first, sel->second);
      g_object_unref(text);
    }
  }
  g_clear_error(&error);
  return out;
}

std::optional<int> AtspiAccessibility::pid(const Element& element) {
  AtspiAccessible* a = raw(element);
  if (!a) return std::nullopt;
  GError* error = nullptr;
  guint pid = atspi_accessible_get_process_id(a, &error);
  // Process 0 is taken as unknown, the same as an error.
  if (error || pid == 0) {
    g_clear_error(&error);
    return std::nullopt;
  }
  return static_cast<int>(pid);
}

std::optional<TextRange> AtspiAccessibility::selectedRange(const Element& element) {
  AtspiAccessible* a = raw(element);
  AtspiText* text = a ? atspi_accessible_get_text_iface(a) : nullptr;
  if (!text) return std::nullopt;
  std::optional<TextRange> out;
  auto all = wholeText(text);
  auto sel = selectionChars(text);
  if (all && sel) {
    // Both ends are converted from the start of the text. Selecting only U+1F600 in "a", U+1F600,
    // "b" is characters 1 to 2, so start is 1 and the length is 3 - 1 = 2 units.
    long start = unitsFromChars(*all, sel->first);
    out = TextRange{start, unitsFromChars(*all, sel->second) - start};
  }
  g_object_unref(text);
  return out;
}

std::optional<std::string> AtspiAccessibility::stringForRange(const Element& element,
                                                              TextRange range) {
  AtspiAccessible* a = raw(element);
  AtspiText* text = a ? atspi_accessible_get_text_iface(a) : nullptr;
  if (!text) return std::nullopt;
  std::optional<std::string> out;
  auto all = wholeText(text);
  // The end is checked here because charsFromUnits stops silently at the end of the text and would
  // return a shorter string.
  if (all && range.location >= 0 && range.length >= 0 &&
      range.location + range.length <= unitsFromChars(*all, g_utf8_strlen(all->c_str(), -1))) {
    out = substring(*all, charsFromUnits(*all, range.location),
                    charsFromUnits(*all, range.location + range.length));
  }
  g_object_unref(text);
  return out;
}

std::optional<Rect> AtspiAccessibility::boundsForRange(const Element& element, TextRange range) {
  AtspiAccessible* a = raw(element);
  AtspiText* text = a ? atspi_accessible_get_text_iface(a) : nullptr;
  if (!text) return std::nullopt;
  std::optional<Rect> out;
  auto all = wholeText(text);
  if (all && range.location >= 0 && range.length >= 0) {
    // Unlike stringForRange, a range past the end is cut to the text here. The rectangle is in
    // screen coordinates.
    long start = charsFromUnits(*all, range.location);
    long end = charsFromUnits(*all, range.location + range.length);
    GError* error = nullptr;
    AtspiRect* r = atspi_text_get_range_extents(text, start, end, ATSPI_COORD_TYPE_SCREEN, &error);
    if (!error && r) out = Rect{double(r->x), double(r->y), double(r->width), double(r->height)};
    g_clear_error(&error);
    g_free(r);
  }
  g_object_unref(text);
  return out;
}

// Works in AT-SPI characters throughout, so no UTF-16 conversion is needed. Returns true only when
// the replacement itself went in.
bool AtspiAccessibility::setSelectedText(const Element& element, std::string_view replacement) {
  AtspiAccessible* a = raw(element);
  if (!a) return false;
  AtspiText* text = atspi_accessible_get_text_iface(a);
  AtspiEditableText* edit = atspi_accessible_get_editable_text_iface(a);
  bool ok = false;
  if (text && edit) {
    auto all = wholeText(text);
    auto sel = selectionChars(text);
    // The old text is read before anything changes; if that fails, the widget is left as it was.
    auto old = all && sel ? substring(*all, sel->first, sel->second) : std::nullopt;
    if (old) {
      GError* error = nullptr;
      std::string ins(replacement);
      // A bare caret has nothing to delete and goes straight to the insert.
      bool deleted = sel->first == sel->second ||
                     atspi_editable_text_delete_text(edit, sel->first, sel->second, &error);
      g_clear_error(&error);
      if (deleted) {
        ok = atspi_editable_text_insert_text(edit, sel->first, ins.c_str(),
                                             static_cast<gint>(ins.size()), &error);
        g_clear_error(&error);
        // ok stays false here even when the old text goes back, so the caller still learns that
        // the replacement failed.
        if (!ok && !old->empty()) {
          atspi_editable_text_insert_text(edit, sel->first, old->c_str(),
                                          static_cast<gint>(old->size()), &error);
          g_clear_error(&error);
        }
      }
    }
  }
  if (text) g_object_unref(text);
  if (edit) g_object_unref(edit);
  return ok;
}

// Height of X screen 0 in pixels, read over a connection opened for this call; 0 without a
// display.
double AtspiAccessibility::firstScreenHeight() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 0;
  double h = DisplayHeight(d, 0);
  XCloseDisplay(d);
  return h;
}

}  // namespace DrovanelPlatform

/*
 * Presents IBus engines as input sources. The constructor subscribes to the bus's
 * global-engine-changed signal and passes it on to observers_; list, currentID and select work on
 * the daemon's engines. Whether a source is enabled comes from the preload-engines setting, which
 * preloaded reads and enable rewrites. registerInputMethod only starts the engine program, so its
 * source shows up in list once that program owns its bus name.
 */
#include "linux/desktop/IBusInputSources.h"

#include <algorithm>

namespace DrovanelPlatform {

namespace {
constexpr int kTimeoutMs = 2000;
}

InputSourceIDs IBusInputSources::ibusIDs() {
  // The values are positional and must follow the member order of InputSourceIDs.
  return {
      // One IBus engine, named by the input method's source ID, serves
      // both modes.
      "app.quillnest.inputmethod.drovanel",
      "app.quillnest.inputmethod.drovanel",
      "xkb:us::eng",
      "xkb:us::eng",
      {"xkb:us::eng", "xkb:us:intl:eng", "xkb:us:alt-intl:eng", "xkb:gb::eng", "xkb:gb:extd:eng"},
      {"hangul"},
      {"Korean"},
      std::nullopt};
}

IBusInputSources::IBusInputSources(IBusBus* bus, std::string executable)
    : bus_(IBUS_BUS(g_object_ref(bus))), executable_(std::move(executable)), ids_(ibusIDs()) {
  // Without this watch the bus object does not emit global-engine-changed, and the observers would
  // stay silent.
  ibus_bus_set_watch_ibus_signal(bus_, TRUE);
  handler_ = g_signal_connect(bus_, "global-engine-changed",
                              G_CALLBACK(+[](IBusBus*, gchar*, gpointer self) {
                                auto* s = static_cast<IBusInputSources*>(self);
                                s->observers_.callAll();
                              }),
                              this);
}

IBusInputSources::~IBusInputSources() {
  // Other holders can keep the bus alive after this object, and a handler left connected would
  // then call into freed memory.
  g_signal_handler_disconnect(bus_, handler_);
  g_object_unref(bus_);
}

std::vector<std::string> IBusInputSources::preloaded() {
  std::vector<std::string> out;
  IBusConfig* config = ibus_bus_get_config(bus_);
  if (!config) return out;
  // The proxy's own call, so that an unset key is an error value and no
  // warning of libibus.
  GVariant* reply = g_dbus_proxy_call_sync(G_DBUS_PROXY(config), "GetValue",
                                           g_variant_new("(ss)", "general", "preload-engines"),
                                           G_DBUS_CALL_FLAGS_NONE, kTimeoutMs, nullptr, nullptr);
  // A missing config, a failed call and a value of another type all end as an empty list.
  if (!reply) return out;
  GVariant* v = nullptr;
  g_variant_get(reply, "(v)", &v);
  if (g_variant_is_of_type(v, G_VARIANT_TYPE_STRING_ARRAY)) {
    gsize n = 0;
    const gchar** names = g_variant_get_strv(v, &n);
    // The strings belong to v, so they are copied before it is released; g_free below frees only
    // the array.
    for (gsize i = 0; i < n; ++i) out.emplace_back(names[i]);
    g_free(names);
  }
  g_variant_unref(v);
  g_variant_unref(reply);
  return out;
}

std::vector<InputSource> IBusInputSources::list() {
  std::vector<InputSource> out;
  auto enabled = preloaded();
  GList* engines = ibus_bus_list_engines(bus_);
  for (GList* e = engines; e; e = e->next) {
    std::string name = ibus_engine_desc_get_name(IBUS_ENGINE_DESC(e->data));
    // Looked up before name is moved from in the next statement.
    bool on = std::find(enabled.begin(), enabled.end(), name) != enabled.end();
    out.push_back({std::move(name), on});
  }
  g_list_free_full(engines, g_object_unref);
  // The daemon lists only the engines of its component folder. Ours
  // registers itself and then owns its component's name on the bus.
  if (ibus_bus_name_has_owner(bus_, ids_.ime.c_str())) {
    for (const std::string* name : {&ids_.ime, &ids_.imeAuto}) {
      // Skips an engine already listed. As ime and imeAuto hold the same name, the first pass adds
      // it and the second finds it, leaving one entry.
      if (std::any_of(out.begin(), out.end(), [&](auto& s) { return s.id == *name; })) continue;
      bool on = std::find(enabled.begin(), enabled.end(), *name) != enabled.end();
      out.push_back({*name, on});
    }
  }
  return out;
}

std::optional<std::string> IBusInputSources::currentID() {
  IBusEngineDesc* desc = ibus_bus_get_global_engine(bus_);
  if (!desc) return std::nullopt;
  std::string name = ibus_engine_desc_get_name(desc);
  g_object_unref(desc);
  return name;
}

bool IBusInputSources::select(std::string_view id) {
  // The temporary string supplies the terminating null that a string_view lacks, and lives until
  // the call returns.
  return ibus_bus_set_global_engine(bus_, std::string(id).c_str());
}

bool IBusInputSources::enable(std::string_view id) {
  IBusConfig* config = ibus_bus_get_config(bus_);
  if (!config) return false;
  auto names = preloaded();
  // The engine goes at the end, so the existing order is kept; one already present is not added
  // twice.
  if (std::find(names.begin(), names.end(), id) == names.end()) names.emplace_back(id);
  std::vector<const gchar*> strv;
  // strv points into names, so names must not change until the variant below has copied the
  // strings.
  for (auto& n : names) strv.push_back(n.c_str());
  // The length is passed because strv has no closing null pointer.
  GVariant* v = g_variant_new_strv(strv.data(), static_cast<gssize>(strv.size()));
  return ibus_config_set_value(config, "general", "preload-engines", v);
}

bool IBusInputSources::registerInputMethod(const std::filesystem::path& path) {
  std::string program = (path / executable_).string();
  const gchar* argv[] = {program.c_str(), "--ibus", nullptr};
  GError* error = nullptr;
  GPid pid = 0;
  // Success means that the process started, not that the engine has registered yet.
  gboolean ok = g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr,
                              G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid, &error);
  if (!ok) {
    g_clear_error(&error);
    return false;
  }
  // With DO_NOT_REAP_CHILD the exited child stays a zombie until this watch collects it. The watch
  // runs on GLib's default main context.
  g_child_watch_add(
      pid, +[](GPid p, gint, gpointer) { g_spawn_close_pid(p); }, nullptr);
  return true;
}

ObserverToken IBusInputSources::onSelectedChanged(Observer fn) {
  return observers_.add(std::move(fn));
}

void IBusInputSources::stopObserving(ObserverToken token) { observers_.remove(token); }

}  // namespace DrovanelPlatform

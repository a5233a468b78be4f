// An input method engine for the tests: registers the two Drovanel
// engine names with the daemon itself and serves them until the daemon
// goes away; owns the component's bus name once registered.
#include <ibus.h>

#include <string>

int main() {
  ibus_init();
  IBusBus* bus = ibus_bus_new();
  if (!ibus_bus_is_connected(bus)) return 1;
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_signal_connect(bus, "disconnected", G_CALLBACK(+[](IBusBus*, gpointer l) {
                     g_main_loop_quit(static_cast<GMainLoop*>(l));
                   }),
                   loop);
  IBusComponent* component = ibus_component_new("app.quillnest.inputmethod.drovanel", "test engine",
                                                "1", "MIT", "", "", "", "");
  IBusFactory* factory = ibus_factory_new(ibus_bus_get_connection(bus));
  for (const char* name :
       {"app.quillnest.inputmethod.drovanel", "app.quillnest.inputmethod.drovanel.auto"}) {
    ibus_component_add_engine(component,
                              ibus_engine_desc_new(name, name, "test", "ko", "", "", "", "us"));
    ibus_factory_add_engine(factory, name, IBUS_TYPE_ENGINE);
  }
  if (!ibus_bus_register_component(bus, component)) return 1;
  ibus_bus_request_name(bus, "app.quillnest.inputmethod.drovanel", 0);
  g_main_loop_run(loop);
  return 0;
}

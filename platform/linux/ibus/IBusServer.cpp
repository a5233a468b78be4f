/*
 * Connects IBus's C engine objects to the C++ server. The factory's create-engine signal makes a
 * DrovanelEngine, whose init function asks g_server for a Context. Each engine callback finds that
 * Context again; most forward to g_server, while capabilities and surrounding text go straight to
 * its text client. Keys travel from engineKey through key to the handler set for the client, and
 * edits come back out through EngineOutput. g_server has to be set before the first engine is
 * made, and a Context lives until its engine is destroyed.
 */
#include "IBusServer.h"

#include <ibus.h>

#include <memory>
#include <set>

#include "IBusTextClient.h"

namespace DrovanelPlatform {

namespace {

class EngineOutput final : public IBusOutput {
 public:
  explicit EngineOutput(IBusEngine* engine) : engine_(engine) {}
  void preedit(const std::string& utf8, unsigned cursorChars) override {
    IBusText* text = ibus_text_new_from_string(utf8.c_str());
    // The length is in characters, the unit IBus attributes use, so the underline spans the whole
    // preedit.
    const guint length = ibus_text_get_length(text);
    if (length > 0)
      ibus_text_append_attribute(text, IBUS_ATTR_TYPE_UNDERLINE, IBUS_ATTR_UNDERLINE_SINGLE, 0,
                                 length);
    // An empty text is sent as not visible, which hides the preedit. The commit mode makes IBus
    // commit a visible preedit when focus leaves, so the engine must not commit the same text
    // again.
    ibus_engine_update_preedit_text_with_mode(engine_, text, cursorChars, length > 0,
                                              IBUS_ENGINE_PREEDIT_COMMIT);
  }
  void commit(const std::string& utf8) override {
    ibus_engine_commit_text(engine_, ibus_text_new_from_string(utf8.c_str()));
  }
  void deleteSurrounding(int offsetChars, unsigned nchars) override {
    ibus_engine_delete_surrounding_text(engine_, offsetChars, nchars);
  }

 private:
  IBusEngine* engine_;
};

}  // namespace

// The state of one engine. output is declared before client because client keeps a reference to
// it. The address of client is the key in handlers_, so a Context must stay where it was
// allocated.
struct IBusServer::Context {
  explicit Context(IBusEngine* e) : engine(e), output(e), client(output) {}
  IBusEngine* engine;
  EngineOutput output;
  IBusTextClient client;
  bool connected = false;
  bool focused = false;
  bool secure = false;
  std::set<std::uint32_t> held;  // key codes pressed and not yet released
};

namespace {

IBusServer* g_server = nullptr;  // the one server the engine type reports to

struct DrovanelEngine {
  // The parent instance has to come first: GObject and contextOf cast between the two pointer
  // types.
  IBusEngine parent;
  IBusServer::Context* context;
};
struct DrovanelEngineClass {
  IBusEngineClass parent;
};

G_DEFINE_TYPE(DrovanelEngine, drovanel_engine, IBUS_TYPE_ENGINE)

IBusServer::Context* contextOf(IBusEngine* engine) {
  return reinterpret_cast<DrovanelEngine*>(engine)->context;
}

// Runs inside g_object_new, so the Context is there before a callback can arrive. Without a server
// the pointer stays null and the callbacks do nothing for this engine.
void drovanel_engine_init(DrovanelEngine* self) {
  self->context = g_server ? g_server->makeContext(&self->parent) : nullptr;
}

void engineDestroy(IBusObject* object) {
  auto* self = reinterpret_cast<DrovanelEngine*>(object);
  if (self->context && g_server) g_server->endContext(self->context);
  // With the pointer cleared, a second destroy or a late callback finds no Context and cannot
  // reach the deleted one.
  self->context = nullptr;
  IBUS_OBJECT_CLASS(drovanel_engine_parent_class)->destroy(object);
}

gboolean engineKey(IBusEngine* engine, guint keyval, guint keycode, guint state) {
  IBusServer::Context* c = contextOf(engine);
  // FALSE tells IBus the key was not consumed, so the application gets it.
  if (!c || !g_server) return FALSE;
  return g_server->key(*c, IBusKey{keyval, keycode, state, false}) ? TRUE : FALSE;
}

void engineFocusIn(IBusEngine* engine) {
  if (IBusServer::Context* c = contextOf(engine); c && g_server) g_server->focusIn(*c, nullptr);
}

void engineFocusInId(IBusEngine* engine, const gchar*, const gchar* client) {
  if (IBusServer::Context* c = contextOf(engine); c && g_server) g_server->focusIn(*c, client);
}

void engineFocusOut(IBusEngine* engine) {
  if (IBusServer::Context* c = contextOf(engine); c && g_server) g_server->focusOut(*c);
}

void engineFocusOutId(IBusEngine* engine, const gchar*) { engineFocusOut(engine); }

void engineReset(IBusEngine* engine) {
  if (IBusServer::Context* c = contextOf(engine); c && g_server) g_server->reset(*c);
}

// Enabled in a context: as a focus in (once per focus).
void engineEnable(IBusEngine* engine) { engineFocusIn(engine); }

// A disable and a focus out may both arrive; focusOut ignores the second because focused is
// already false.
void engineDisable(IBusEngine* engine) { engineFocusOut(engine); }

void engineCapabilities(IBusEngine* engine, guint caps) {
  if (IBusServer::Context* c = contextOf(engine)) {
    c->client.setSurroundingCapability((caps & IBUS_CAP_SURROUNDING_TEXT) != 0);
  }
}

void engineSurrounding(IBusEngine* engine, IBusText* text, guint cursor, guint anchor) {
  // The parent class keeps the text for ibus_engine_get_surrounding_text, so it is called before
  // the client takes its own copy.
  IBUS_ENGINE_CLASS(drovanel_engine_parent_class)
      ->set_surrounding_text(engine, text, cursor, anchor);
  if (IBusServer::Context* c = contextOf(engine)) {
    c->client.setSurroundingText(ibus_text_get_text(text), cursor, anchor);
  }
}

void engineContentType(IBusEngine* engine, guint purpose, guint hints) {
  IBUS_ENGINE_CLASS(drovanel_engine_parent_class)->set_content_type(engine, purpose, hints);
  if (IBusServer::Context* c = contextOf(engine); c && g_server) g_server->setPurpose(*c, purpose);
}

void drovanel_engine_class_init(DrovanelEngineClass* klass) {
  IBUS_OBJECT_CLASS(klass)->destroy = engineDestroy;
  IBusEngineClass* e = IBUS_ENGINE_CLASS(klass);
  e->process_key_event = engineKey;
  e->focus_in = engineFocusIn;
  e->focus_in_id = engineFocusInId;
  e->focus_out = engineFocusOut;
  e->focus_out_id = engineFocusOutId;
  e->reset = engineReset;
  e->enable = engineEnable;
  e->disable = engineDisable;
  e->set_capabilities = engineCapabilities;
  e->set_surrounding_text = engineSurrounding;
  e->set_content_type = engineContentType;
}

// Asks the client for its surrounding text; it sends it from then on.
void askSurrounding(IBusEngine* engine) {
  IBusText* text = nullptr;
  guint cursor = 0;
  guint anchor = 0;
  ibus_engine_get_surrounding_text(engine, &text, &cursor, &anchor);
}

IBusEngine* createEngine(IBusFactory*, const gchar* name, gpointer bus) {
  static unsigned serial = 0;
  // Each engine needs its own object path on the bus; the first one ends in Engine/1, the next in
  // Engine/2.
  gchar* path = g_strdup_printf("/app/quillnest/drovanel/Engine/%u", ++serial);
  auto* engine = static_cast<IBusEngine*>(g_object_new(
      drovanel_engine_get_type(), "engine-name", name, "object-path", path, "connection",
      ibus_bus_get_connection(static_cast<IBusBus*>(bus)), "has-focus-id", TRUE, nullptr));
  g_free(path);
  return engine;
}

}  // namespace

IBusServer::IBusServer(std::string engineName) : engineName_(std::move(engineName)) {}

// g_server is cleared last, so an engine destroyed by these unrefs can still return its Context
// through endContext.
IBusServer::~IBusServer() {
  stop();
  if (factory_) g_object_unref(factory_);
  if (bus_) g_object_unref(bus_);
  if (g_server == this) g_server = nullptr;
}

bool IBusServer::listen(const std::string& name, const std::string&) {
  if (g_server) return false;
  ibus_init();
  auto* bus = ibus_bus_new();
  bus_ = bus;
  if (!ibus_bus_is_connected(bus)) return false;
  // Set before the factory exists, because drovanel_engine_init reads it as soon as IBus asks for
  // an engine.
  g_server = this;
  auto* factory = ibus_factory_new(ibus_bus_get_connection(bus));
  factory_ = factory;
  g_signal_connect(factory, "create-engine", G_CALLBACK(createEngine), bus);
  g_signal_connect(bus, "disconnected", G_CALLBACK(+[](IBusBus*, gpointer server) {
                     static_cast<IBusServer*>(server)->disconnectedFromBus();
                   }),
                   this);
  return ibus_bus_request_name(bus, name.c_str(), 0) != 0;
}

IBusServer::Context* IBusServer::makeContext(void* engine) {
  return new Context(static_cast<IBusEngine*>(engine));
}

// Pointers to the Context and its client are dropped before the delete: inUse_, the handler's key
// and the base server's connection. A delete any earlier would leave them dangling.
void IBusServer::endContext(Context* context) {
  if (inUse_ == context) inUse_ = nullptr;
  handlers_.erase(&context->client);
  if (context->connected) disconnect(context->client);
  delete context;
}

void IBusServer::ensureConnected(Context& context) {
  if (context.connected) return;
  // Set before the call, so that a nested ensureConnected during connect does not connect again.
  context.connected = true;
  connect(context.client);
}

void IBusServer::onKey(TextClient& client, KeyHandler handler) {
  handlers_[&client] = std::move(handler);
}

// focusOut leaves inUse_ alone, so the last context used keeps answering until another takes a key
// or focus, or it ends.
bool IBusServer::enabled() const { return inUse_ && inUse_->secure; }

bool IBusServer::key(Context& context, const IBusKey& k) {
  IBusKey key = k;
  if (key.state & IBUS_RELEASE_MASK) {
    context.held.erase(key.keycode);
  } else {
    // insert reports false for a code already in the set. Press, press, release, press of one key
    // gives isRepeat false, true, false, false.
    key.isRepeat = !context.held.insert(key.keycode).second;
  }
  ensureConnected(context);
  inUse_ = &context;
  auto it = handlers_.find(&context.client);
  if (it == handlers_.end()) return false;
  const KeyHandler handler = it->second;  // the call may end the context
  return handler(key);
}

// A null clientName, as engineFocusIn passes, keeps the name already known. The focused test lets
// focus in and enable arrive together with a single activate. Sending is turned on before
// activate, so whatever the activation sends reaches the client.
void IBusServer::focusIn(Context& context, const char* clientName) {
  if (clientName) context.client.setClientName(clientName);
  inUse_ = &context;
  if (context.focused) return;
  context.focused = true;
  context.client.setSending(true);
  ensureConnected(context);
  askSurrounding(context.engine);
  activate(context.client);
}

void IBusServer::focusOut(Context& context) {
  if (!context.focused) return;
  context.focused = false;
  // The releases of keys still down may go to another context. Kept codes would make their next
  // press here look like a repeat.
  context.held.clear();
  // The daemon commits the shown preedit itself and drops what comes after.
  context.client.setSending(false);
  if (context.connected) deactivate(context.client);
}

void IBusServer::reset(Context& context) {
  if (context.connected) commitComposition(context.client);
}

void IBusServer::setPurpose(Context& context, unsigned purpose) {
  context.secure = purpose == IBUS_INPUT_PURPOSE_PASSWORD || purpose == IBUS_INPUT_PURPOSE_PIN;
}

}  // namespace DrovanelPlatform

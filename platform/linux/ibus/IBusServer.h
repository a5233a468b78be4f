#pragma once
// The input method server on IBus: it owns the component's name on the
// IBus bus and makes one engine per input context, each with its own text
// client (IBusTextClient) and so its own controller. Keys go to a handler
// the program sets per client (it classifies them for its controller);
// focus, reset, enable and disable become activate, deactivate and commit.
// Also the secure-input test: the context in use asks for a password or PIN.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "InputServer.h"
#include "SecureInput.h"

namespace DrovanelPlatform {

struct IBusKey {
  std::uint32_t keysym = 0;
  std::uint32_t keycode = 0;  // Linux input key code
  std::uint32_t state = 0;    // IBus modifier state
  bool isRepeat = false;      // a press of a key already held
};

class IBusServer final : public InputServer, public SecureInput {
 public:
  // True when the key is consumed.
  using KeyHandler = std::function<bool(const IBusKey&)>;

  // Serves the engine engineName of the component.
  explicit IBusServer(std::string engineName);
  ~IBusServer() override;

  // The handler of client's keys, until the client goes.
  void onKey(TextClient& client, KeyHandler handler);
  // The context in use asks for a password or PIN.
  bool enabled() const override;
  // fn runs when the IBus daemon goes away (it ends the program).
  void onDisconnected(std::function<void()> fn) { disconnected_ = std::move(fn); }
  void disconnectedFromBus() {
    if (disconnected_) disconnected_();
  }

  struct Context;
  // The engine's reports, from its GObject callbacks.
  Context* makeContext(void* engine);
  void endContext(Context* context);
  bool key(Context& context, const IBusKey& key);
  void focusIn(Context& context, const char* clientName);
  void focusOut(Context& context);
  void reset(Context& context);
  void setPurpose(Context& context, unsigned purpose);

 protected:
  bool listen(const std::string& name, const std::string& bundleID) override;

 private:
  void ensureConnected(Context& context);

  std::string engineName_;
  void* bus_ = nullptr;      // IBusBus
  void* factory_ = nullptr;  // IBusFactory
  Context* inUse_ = nullptr;
  std::map<const TextClient*, KeyHandler> handlers_;
  std::function<void()> disconnected_;
};

}  // namespace DrovanelPlatform

#pragma once
// Input sources on IBus: engines by name, the global engine and its
// signal; a source is enabled when it is in the config's preload-engines.
// No secure input on X11.
#include <ibus.h>

#include "CallbackList.h"
#include "InputSources.h"

namespace DrovanelPlatform {

class IBusInputSources final : public InputSources {
 public:
  // bus: a connected bus of the program's GLib loop; the object keeps a
  // reference. executable: the program inside an input method's folder.
  IBusInputSources(IBusBus* bus, std::string executable);
  ~IBusInputSources() override;
  IBusInputSources(const IBusInputSources&) = delete;
  IBusInputSources& operator=(const IBusInputSources&) = delete;

  const InputSourceIDs& ids() const override { return ids_; }
  std::vector<InputSource> list() override;
  std::optional<std::string> currentID() override;
  bool select(std::string_view id) override;
  bool enable(std::string_view id) override;
  // Starts the input method's engine program, which registers its
  // component with the daemon itself and then owns the bus name ids().ime.
  bool registerInputMethod(const std::filesystem::path& path) override;
  ObserverToken onSelectedChanged(Observer fn) override;
  void stopObserving(ObserverToken token) override;
  bool secureInputOn() override { return false; }

  static InputSourceIDs ibusIDs();

 private:
  std::vector<std::string> preloaded();

  IBusBus* bus_;
  std::string executable_;
  InputSourceIDs ids_;
  gulong handler_ = 0;
  CallbackList observers_;
};

}  // namespace DrovanelPlatform

#pragma once
// Input sources in memory with the macOS identifiers. A selection tells
// the observers at once, as the system's notice would.

#include "CallbackList.h"
#include "InputSources.h"

namespace DrovanelPlatform {

class FakeInputSources final : public InputSources {
 public:
  FakeInputSources();

  std::vector<InputSource> sources;
  std::optional<std::string> current;
  bool secureInput = false;
  // Identifiers that refuse selection although enabled.
  std::vector<std::string> refusing;
  // Paths given to registerInputMethod, and what registering adds.
  std::vector<std::filesystem::path> registered;
  std::vector<InputSource> addedOnRegister;
  std::vector<std::string> selections;
  std::vector<std::string> enables;

  // The user picks id: it becomes current and the observers hear of it.
  void userSelects(std::string id);

  const InputSourceIDs& ids() const override { return ids_; }
  std::vector<InputSource> list() override { return sources; }
  std::optional<std::string> currentID() override { return current; }
  bool select(std::string_view id) override;
  bool enable(std::string_view id) override;
  bool registerInputMethod(const std::filesystem::path& path) override;
  ObserverToken onSelectedChanged(Observer fn) override;
  void stopObserving(ObserverToken token) override;
  bool secureInputOn() override { return secureInput; }

  // The macOS table.
  static InputSourceIDs macIDs();

 private:
  void notify();

  InputSourceIDs ids_;
  CallbackList observers_;
};

}  // namespace DrovanelPlatform

/*
 * Turns an IBus key event into a call on the input controller: the classifier picks the kind and
 * code, and an ignored key returns false without reaching the controller.
 */
#include "IBusKeys.h"

#include "drovanel/drv.h"

namespace DrovanelIME {

std::uint32_t modsOfIBusState(std::uint32_t state) { return drv_ibus_mods(state); }

bool handleIBusKey(InputController& controller, TextClient& client,
                   const DrovanelPlatform::IBusKey& key) {
  int code = 0;
  const std::uint8_t kind =
      drv_classify_ibus(controller.session(), key.keysym, key.keycode, key.state, &code);
  if (kind == DRV_KEY_IGNORED) return false;
  // The language key's repeat filter goes by the key itself.
  const std::uint32_t arg = kind == DRV_KEY_TOGGLE ? key.keycode : static_cast<std::uint32_t>(code);
  return controller.handleKey(kind, arg, modsOfIBusState(key.state), key.isRepeat, 0, &client);
}

}  // namespace DrovanelIME

#pragma once
// An IBus key event on its way to a controller: classified against the
// controller's session (positions of a US keyboard, the session's language
// key), then the controller's key road. IBus gives no time stamp.
#include "IBusServer.h"
#include "InputController.h"

namespace DrovanelIME {

// The session's modifier bits of an IBus state: shift, caps lock, control,
// alt, and command for super, hyper or meta.
std::uint32_t modsOfIBusState(std::uint32_t state);

// True when the controller consumed the key.
bool handleIBusKey(InputController& controller, TextClient& client,
                   const DrovanelPlatform::IBusKey& key);

}  // namespace DrovanelIME

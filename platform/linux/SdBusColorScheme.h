#pragma once
// The desktop's preferred colour scheme, from the XDG desktop portal's
// settings ("org.freedesktop.appearance" "color-scheme"): the "follow the
// system" of the companion's theme.
#include <chrono>

#include "linux/SdBusSource.h"

namespace DrovanelPlatform {

enum class ColorScheme { none, dark, light };

// Asks the portal once, without starting it: none when it is absent, slow
// beyond timeout, or answers anything but a known value.
ColorScheme preferredColorScheme(const BusAddress& where = {}, std::chrono::milliseconds timeout =
                                                                   std::chrono::milliseconds(200));

}  // namespace DrovanelPlatform

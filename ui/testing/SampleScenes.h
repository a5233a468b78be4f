#pragma once
// Scenes in the look of the settings window, for goldens and benchmarks:
// texts, settings rows, toggles and cards with two shadow layers.
#include "core/View.h"

namespace DrovanelUI {

// One card with a big gradient number and a settings row; 320 x 180.
View sampleCard();

// A settings window page: header, tabs and four titled cards of rows, framed
// to 480 x 680 (about 380 nodes).
View sampleSettingsWindow();

}  // namespace DrovanelUI

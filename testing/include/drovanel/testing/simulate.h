#pragma once
// Runs a key script (drovanel/testing/key_script.h, read leniently) on an
// engine and returns the screen it leaves.
#include <string>
#include <string_view>

namespace drovanel_core::engine {
class Engine;
}

namespace drovanel_testing {

std::string simulate(drovanel_core::engine::Engine& engine, std::string_view script);

}  // namespace drovanel_testing

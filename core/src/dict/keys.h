#pragma once
// A word as the user wrote it, turned into the key string the engine stores.
#include <string>
#include <string_view>
#include <utility>

namespace drovanel_core::dict {

// The text without surrounding white space.
std::string_view trim_white(std::string_view s);

// The word without surrounding white space; when it holds a Hangul syllable
// or compatibility jamo, its 2-set keys instead, and true.
std::pair<std::string, bool> to_keys(std::string_view word);

}  // namespace drovanel_core::dict

#pragma once
// The C interface's shell over the engine: texts handed out to C callers.
#include <optional>
#include <string_view>

namespace drovanel_core::ffi {

// A heap copy of text with every NUL removed, for the caller to release with
// dv_string_free; an empty text should a NUL remain.
char* out_string(std::string_view text);

// The text when it is present and UTF-8.
std::optional<std::string_view> text_of(const char* s);

}  // namespace drovanel_core::ffi

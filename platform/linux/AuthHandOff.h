#pragma once
// Where the browser's return address reaches the running companion: a
// method on the session bus under the companion's bus name, called by the
// hand-off program that the desktop runs for drovanel:// addresses.
#include <cstddef>

namespace DrovanelPlatform::AuthHandOff {

inline constexpr const char* busName = "app.quillnest.drovanel.Companion";
inline constexpr const char* path = "/app/quillnest/drovanel/SignIn";
inline constexpr const char* interface = "app.quillnest.drovanel.SignIn";
// (s address) -> (b taken): taken when a sign-in waited for it.
inline constexpr const char* method = "HandOff";
// Longer addresses are refused on both ends.
inline constexpr std::size_t maxAddress = 4096;

}  // namespace DrovanelPlatform::AuthHandOff
